// Peak memory of a folder of twenty hostile videos (700-byte MP4s whose
// sample tables claim fifty million samples each) through the two roads that
// open videos: the result tiles' thumbnails, decoded side by side by the
// shared loader, and the full-size viewer stepping through them, each waited
// on until it plays or says it can't, and Play pressed. Each run reports the
// process's peak resident memory ("peak_MB"), which must stay within about
// 200 MB. Run with
//   scripts/bench.sh mac_archive_hostile_video_bench
#include "screens/archive_search/viewer_media.h"
#include "media/thumbnail_loader.h"
#include "preview/video_page.h"
#include "search/mac_match.h"
#include "support/media_fixtures.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMediaPlayer>
#include <QTemporaryDir>

namespace {
constexpr int hostileFiles = 20;
constexpr quint32 claimedSamples = 50'000'000;

const QList<QByteArray> &hostileFolder()
{
    static QTemporaryDir dir;
    static const QList<QByteArray> paths = [] {
        QList<QByteArray> made;
        const QByteArray movie = MediaFixtures::claimingMovie(claimedSamples);
        for (int i = 0; i < hostileFiles; ++i) {
            const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("MOV_%1.mp4").arg(i, 4, 10, QChar(u'0'))));
            if (!MediaFixtures::writeFileAt(path, movie))
                qFatal("could not write %s", path.constData());
            made.append(path);
        }
        return made;
    }();
    return paths;
}

qint64 statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The peak so far is forgotten: what follows sets it anew.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void reportPeak(benchmark::State &state)
{
    state.counters["peak_MB"] = double(statusKilobytes("VmHWM:")) / 1024;
    state.counters["files"] = hostileFiles;
}

bool waitUntil(const std::function<bool()> &done, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

void BM_HostileVideoTiles(benchmark::State &state)
{
    const QList<QByteArray> &paths = hostileFolder();
    resetPeak();
    for (auto _ : state) {
        ThumbnailLoader loader; // as many decoders side by side as the shared one
        for (const QByteArray &path : paths)
            loader.request(path, QSize(180, 180), ThumbnailFit::fill, [](const QImage &) {});
        if (!waitUntil([&] { return loader.pendingCount() == 0; }, 600'000))
            state.SkipWithError("the tiles did not finish");
    }
    reportPeak(state);
}

void BM_HostileVideoViewer(benchmark::State &state)
{
    const QList<QByteArray> &paths = hostileFolder();
    resetPeak();
    for (auto _ : state) {
        ThumbnailLoader loader(96 << 20);
        ViewerMedia media(loader);
        media.resize(1240, 700);
        media.show();
        for (const QByteArray &path : paths) {
            auto item = std::make_shared<MacItem>();
            item->key = QFile::decodeName(path);
            item->file = path;
            item->isVideo = true;
            media.showMatch({item->key, item, std::make_shared<MacEvent>(), false, std::nullopt}, QSize(1240, 1240));
            VideoPage *page = media.videoPage();
            if (!waitUntil([&] { return page->isUnplayable() || page->isReady(); }, 120'000)) {
                state.SkipWithError("a video neither loaded nor failed");
                break;
            }
            page->player()->play();
            waitUntil([] { return false; }, 200);
        }
    }
    reportPeak(state);
}
} // namespace

BENCHMARK(BM_HostileVideoTiles)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HostileVideoViewer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
