// Figures for sending files, each against a yardstick measured in the same
// run on the same machine:
//   - SHA-256 of a 2 GB file through the file reader (one lane) against
//     `openssl dgst -sha256` hashing the same file, in turns over several
//     rounds so both meet the same machine (target: at least 85 %);
//   - one 24-megapixel JPEG shrunk to 2048 pixels, against `vipsthumbnail`
//     (target: at least as fast; the tool's own start, timed on a tiny JPEG,
//     is taken off its time);
//   - peak memory while three such JPEGs shrink at once (in a fresh child
//     process, so nothing else is counted);
//   - 2,000 files read for sending with 1, 2 and 4 readers at once, from a
//     cold page cache when this process may drop it, else warm.
// Usage: scripts/bench.sh search_send_prep_bench [work folder]
#include "fixtures/photo_like.h"
#include "media/turbo_jpeg_codec.h"
#include "platform/sha256.h"
#include "search/shrunk_jpeg.h"
#include "send/file_source_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {
constexpr double mebibyte = 1024.0 * 1024.0;
constexpr int readFiles = 2000;
constexpr qint64 readFileBytes = 1536 * 1024; // a typical phone JPEG

FileSourceReader::Request requestFor(const QString &path)
{
    FileSourceReader::Request request;
    request.path = QFile::encodeName(path);
    return request;
}

double medianOf(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("could not write %s", qPrintable(path));
}

// Seconds `openssl dgst -sha256` takes for the file, or a negative number
// when it fails.
double opensslSeconds(const QString &path)
{
    QProcess openssl;
    openssl.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha256"), path});
    if (!openssl.waitForFinished(-1) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

void shaAgainstOpenssl(const QString &work)
{
    constexpr int pieces = 239; // of 8 MiB: 2.0 GB
    constexpr int rounds = 5;
    QByteArray piece(FileSourceReader::pieceSize, Qt::Uninitialized);
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32 *>(piece.data()), piece.size() / 4);
    const QString path = work + QStringLiteral("/hash.bin");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("could not write %s", qPrintable(path));
        for (int i = 0; i < pieces; ++i)
            file.write(piece);
    }
    const double bytes = pieces * double(piece.size());
    // Both read it once untimed, so every timed round finds it in the page cache.
    bool read = FileSourceReader::read(requestFor(path)).has_value();
    opensslSeconds(path);
    QList<double> ours, theirs;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        read = read && FileSourceReader::read(requestFor(path));
        ours.append(double(timer.nsecsElapsed()) / 1e9);
        theirs.append(opensslSeconds(path));
    }
    QFile::remove(path);
    const double oursRate = bytes / medianOf(ours);
    const double theirRate = bytes / medianOf(theirs);
    std::printf("SHA-256 of a %.1f GB file, cached, medians of %d rounds taken in turns%s:\n", bytes / 1e9, rounds,
                read ? "" : " (READ FAILED)");
    std::printf("  file reader %.0f MiB/s, openssl dgst -sha256 %.0f MiB/s -> %.1f %% (target 85 %%)   %s\n",
                oursRate / mebibyte, theirRate / mebibyte, 100 * oursRate / theirRate,
                oursRate >= 0.85 * theirRate ? "met" : "MISSED");
}

void shrinkAgainstVips(const QString &jpeg, const QString &work)
{
    constexpr int rounds = 7;
    QList<double> ours;
    QByteArray copy;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        copy = ShrunkJpeg::make(QFile::encodeName(jpeg), QStringLiteral("big.jpg"));
        ours.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("24 MP JPEG to 2048 px: %.1f ms (median of %d, copy %lld KiB)\n", medianOf(ours), rounds,
                static_cast<long long>(copy.size() / 1024));

    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (vips.isEmpty()) {
        std::printf("  vipsthumbnail not installed (scripts/setup.sh bench): no comparison\n");
        return;
    }
    const auto vipsMedian = [&](const QString &input) {
        QList<double> times;
        for (int i = 0; i < rounds; ++i) {
            QProcess process;
            QElapsedTimer timer;
            timer.start();
            process.start(vips, {input, QStringLiteral("--size"), QStringLiteral("2048"), QStringLiteral("-o"),
                                 work + QStringLiteral("/vips.jpg[Q=85]")});
            process.waitForFinished(60000);
            times.append(double(timer.nsecsElapsed()) / 1e6);
        }
        return medianOf(times);
    };
    // The tool's own start, measured on a 64-pixel JPEG, is taken off its time.
    const QString tiny = work + QStringLiteral("/tiny.jpg");
    writeFile(tiny, TurboJpegCodec::encode(photoLike(64, 64), 92));
    const double start = vipsMedian(tiny);
    const double theirs = vipsMedian(jpeg) - start;
    std::printf("  vipsthumbnail --size 2048 (Q=85): %.1f ms after its start of %.1f ms (medians of %d)"
                " -> ours takes %.0f %% of its time\n",
                theirs, start, rounds, 100 * medianOf(ours) / theirs);
}

// The high-water mark of this process image's resident memory, in KiB.
// (getrusage's maximum would carry over the parent's from before exec.)
long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// In the child: three shrinks at once, then the peak resident size.
int threeShrinksAtOnce(const QString &jpeg)
{
    const long before = peakKiB();
    std::thread lanes[3];
    for (std::thread &lane : lanes)
        lane = std::thread([&] { ShrunkJpeg::make(QFile::encodeName(jpeg), QStringLiteral("big.jpg")); });
    for (std::thread &lane : lanes)
        lane.join();
    std::printf("Peak memory, 3 parallel 24 MP shrinks: %.0f MiB resident at most (%.0f MiB before they started)\n",
                double(peakKiB()) / 1024, double(before) / 1024);
    return 0;
}

void peakMemory(const QString &jpeg)
{
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--three-shrinks"), jpeg});
    child.waitForFinished(120000);
}

bool dropPageCache()
{
    ::sync();
    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
    return drop.open(QIODevice::WriteOnly) && drop.write("3\n") == 2 && drop.flush();
}

void readsAtOnce(const QString &work)
{
    const QString folder = work + QStringLiteral("/reads");
    QDir().mkpath(folder);
    const QByteArray head = TurboJpegCodec::encode(photoLike(640, 480), 90);
    QByteArray tail(readFileBytes - head.size(), Qt::Uninitialized);
    for (int i = 0; i < readFiles; ++i) {
        QRandomGenerator(quint32(i)).fillRange(reinterpret_cast<quint32 *>(tail.data()), tail.size() / 4);
        writeFile(folder + QStringLiteral("/%1.jpg").arg(i), head + tail);
    }
    std::printf("%d files of %.1f MiB read for sending (hash, pixel size, EXIF):\n", readFiles, readFileBytes / mebibyte);
    for (int lanes : {1, 2, 4}) {
        const bool cold = dropPageCache();
        QThreadPool pool;
        pool.setMaxThreadCount(lanes);
        QElapsedTimer timer;
        timer.start();
        QList<QFuture<std::optional<LVFileSource>>> reads;
        for (int i = 0; i < readFiles; ++i)
            reads.append(QtConcurrent::run(&pool, [path = folder + QStringLiteral("/%1.jpg").arg(i)] {
                return FileSourceReader::read(requestFor(path));
            }));
        int failed = 0;
        for (auto &read : reads)
            failed += read.result() ? 0 : 1;
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        std::printf("  %d at once: %.2f s, %.0f files/s, %.0f MiB/s (%s page cache%s)\n", lanes, seconds, readFiles / seconds,
                    readFiles * readFileBytes / mebibyte / seconds, cold ? "cold" : "warm",
                    failed ? ", SOME FAILED" : "");
    }
    QDir(folder).removeRecursively();
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--three-shrinks"))
        return threeShrinksAtOnce(arguments[2]);

    QTemporaryDir scratch(arguments.size() > 1 ? arguments[1] + QStringLiteral("/send-prep-XXXXXX") : QString());
    const QString work = scratch.path();
    const QString jpeg = work + QStringLiteral("/big.jpg");
    writeFile(jpeg, TurboJpegCodec::encode(photoLike(6000, 4000), 92));
    std::printf("work folder %s; sample 6000x4000 JPEG of %.1f MiB\n\n", qPrintable(work), QFile(jpeg).size() / mebibyte);

    shaAgainstOpenssl(work);
    shrinkAgainstVips(jpeg, work);
    peakMemory(jpeg);
    readsAtOnce(work);
    return 0;
}
