// The full-size viewer's decode of one still for a 1380×900-point window,
// at 1× and 2× (the longer side, 1380 or 2760 pixels, as the viewer asks):
// a 24-megapixel JPEG (6000×4000, quality 92) and two 24-megapixel RAWs of
// that size: an uncompressed colour-filter DNG laid out as camera RAWs are,
// and a linear (already demosaiced) DNG. Run with
//   scripts/bench.sh mac_archive_viewer_decode_bench
#include "fixtures/photo_like.h"
#include "media/thumbnail_decoder.h"
#include "media/turbo_jpeg_codec.h"
#include "search/still_fixtures.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {
constexpr QSize stillSize(6000, 4000);

QString writeOnce(const QString &name, const std::function<QByteArray()> &bytes)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!QFile::exists(path)) {
        QFile file(path);
        const QByteArray made = bytes();
        if (!file.open(QIODevice::WriteOnly) || file.write(made) != made.size())
            qFatal("could not write %s", qPrintable(path));
    }
    return path;
}

QString jpeg()
{
    return writeOnce(QStringLiteral("still.jpg"),
                     [] { return TurboJpegCodec::encode(photoLike(stillSize.width(), stillSize.height()), 92); });
}

QString raw()
{
    return writeOnce(QStringLiteral("bayer.dng"), [] { return StillFixtures::bayerDng(stillSize); });
}

QString linearRaw()
{
    return writeOnce(QStringLiteral("linear.dng"), [] { return StillFixtures::linearDng(stillSize, 1); });
}

void decodeFor(benchmark::State &state, const QString &path)
{
    const int side = int(state.range(0));
    for (auto _ : state) {
        const QImage image = decodeThumbnail(QFile::encodeName(path), QSize(side, side), ThumbnailFit::fit);
        if (image.isNull())
            state.SkipWithError("the still did not decode");
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["megapixels"] = stillSize.width() * stillSize.height() / 1e6;
}

void BM_ViewerJpeg(benchmark::State &state)
{
    decodeFor(state, jpeg());
}

void BM_ViewerRaw(benchmark::State &state)
{
    decodeFor(state, raw());
}

void BM_ViewerLinearDng(benchmark::State &state)
{
    decodeFor(state, linearRaw());
}
} // namespace

BENCHMARK(BM_ViewerJpeg)->Arg(1380)->Arg(2760)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ViewerRaw)->Arg(1380)->Arg(2760)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ViewerLinearDng)->Arg(2760)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
