/*
 * Checks decodeThumbnail on files written to a temporary directory, then ThumbnailLoader's
 * delivery, cancelling and cache. The loader decodes away from the test's thread and hands results
 * back through the event loop, so each loader test makes its requests and then pumps events with
 * waitUntil. Two tests pass in their own decoder and let one decode run at a time, which makes the
 * order of work predictable.
 */
#include "media/thumbnail_loader.h"
#include "search/still_fixtures.h"
#include "support/media_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>

#include <condition_variable>
#include <mutex>

namespace {

// Runs the event loop until `done` holds or 20 seconds have passed. The loader's callbacks run
// inside this call, on the calling thread; a plain sleep would never let them through.
bool waitUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Asked once more, so that a condition met by the last round of events counts even if the
    // deadline passed meanwhile.
    return done();
}

// A wide picture: left half red, right half blue, named by the bytes `name`
// (which need not be UTF-8); its path as the file system spells it.
QByteArray writeWide(const TempDir &dir, const QByteArray &name)
{
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 200; ++y)
        for (int x = 200; x < 400; ++x)
            image.setPixelColor(x, y, Qt::blue);
    // Encoded in memory first, because the file is then written under a path of raw bytes, while
    // QImage::save takes its file name as a QString.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Joined as bytes: a name that is not UTF-8 might not survive the way through QString and
    // back.
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
    EXPECT_TRUE(MediaFixtures::writeFileAt(path, png));
    return path;
}

} // namespace

TEST(ThumbnailDecoder, FillsOrFitsTheAskedPixels)
{
    TempDir dir;
    const QByteArray path = writeWide(dir, "wide.png");
    // Filling scales 400×200 to 200×100 and keeps the middle 100 columns, so the border between
    // red and blue falls at column 50. The pixels checked, 5 and 95, lie well to either side of
    // it.
    const QImage filled = decodeThumbnail(path, QSize(100, 100), ThumbnailFit::fill);
    EXPECT_EQ(filled.size(), QSize(100, 100));
    // Centred crop: both halves still show.
    EXPECT_EQ(filled.pixelColor(5, 50), QColor(Qt::red));
    EXPECT_EQ(filled.pixelColor(95, 50), QColor(Qt::blue));
    // Fitting keeps the 2:1 shape: the width comes down to 100 and the height follows to 50.
    EXPECT_EQ(decodeThumbnail(path, QSize(100, 100), ThumbnailFit::fit).size(), QSize(100, 50));

    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Starts with the bytes of a JPEG, so the file looks like one until the decoder reads on.
    file.write("\xff\xd8\xff not really");
    // Closed before decoding, so that the buffered bytes are on disk.
    file.close();
    EXPECT_TRUE(decodeThumbnail(QFile::encodeName(broken), QSize(100, 100), ThumbnailFit::fill).isNull());
    EXPECT_TRUE(decodeThumbnail(QFile::encodeName(dir.filePath("missing.jpg")), QSize(100, 100), ThumbnailFit::fill).isNull());

    // A name that is not UTF-8 (Latin-1 from an old card) is opened by its bytes.
    const QByteArray latin1 = writeWide(dir, "\xe9t\xe9.png");
    EXPECT_EQ(decodeThumbnail(latin1, QSize(100, 100), ThumbnailFit::fit).size(), QSize(100, 50));
}

TEST(ThumbnailDecoder, AHeicCutShortGivesNoStill)
{
    const QByteArray whole = StillFixtures::heic(QSize(64, 48), {});
    if (whole.isEmpty())
        GTEST_SKIP() << "this libheif has no HEVC encoder";
    TempDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("cut.heic")));
    // The file keeps its beginning and loses its last third; a partly decoded picture must not
    // pass for a still.
    ASSERT_TRUE(MediaFixtures::writeFileAt(path, whole.left(whole.size() * 2 / 3)));
    EXPECT_TRUE(decodeThumbnail(path, QSize(100, 100), ThumbnailFit::fit).isNull());
}

TEST(ThumbnailLoader, DeliversOnTheWindowsThreadAndCaches)
{
    TempDir dir;
    const QByteArray path = writeWide(dir, "wide.png");
    ThumbnailLoader loader;
    // Empty until the callback runs, which tells "no answer yet" from an answer with a null image.
    std::optional<QImage> got;
    loader.request(path, QSize(60, 60), ThumbnailFit::fill, [&](const QImage &image) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        got = image;
    });
    ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->size(), QSize(60, 60));
    EXPECT_TRUE(loader.cached(path, QSize(60, 60), ThumbnailFit::fill));
    // The size asked for is part of what the cache looks up: a 60-pixel thumbnail must not be
    // served for 120.
    EXPECT_FALSE(loader.cached(path, QSize(120, 120), ThumbnailFit::fill));
    EXPECT_EQ(loader.pendingCount(), 0);

    // A file that gives no picture is never delivered and leaves nothing
    // waiting; it is told as a failure to a request that asks.
    const QByteArray missing = QFile::encodeName(dir.filePath("missing.png"));
    bool answered = false;
    // A count and not a flag, so that a failure told twice would show. Both requests fail, but
    // only the second passes a failure callback, hence 1.
    int failures = 0;
    loader.request(missing, QSize(60, 60), ThumbnailFit::fill, [&](const QImage &) { answered = true; });
    loader.request(missing, QSize(60, 60), ThumbnailFit::fill, [&](const QImage &) { answered = true; },
                   [&] { ++failures; });
    // The first request has no callback that would run, so the pending count is the only sign that
    // both are finished. The failure has to be told by the time it reaches zero.
    ASSERT_TRUE(waitUntil([&] { return loader.pendingCount() == 0; }));
    EXPECT_FALSE(answered);
    EXPECT_EQ(failures, 1);
}

TEST(ThumbnailLoader, CancelledRequestsAreNeitherDecodedNorDelivered)
{
    // Guards `open` and `decoded`, which the decoding thread and the test both use.
    std::mutex lock;
    std::condition_variable released;
    bool open = false;
    QStringList decoded;
    // Notes the path, then holds the decode until the test opens the gate. The wait gives up the
    // lock while it sleeps, so the test can look at `decoded` in the meantime.
    const auto decoder = [&](const QByteArray &path, QSize pixels, ThumbnailFit) {
        std::unique_lock guard(lock);
        decoded << QString::fromUtf8(path);
        released.wait(guard, [&] { return open; });
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(Qt::green);
        return image;
    };
    ThumbnailLoader loader(ThumbnailLoader::defaultCacheBytes, 1, decoder);
    QStringList delivered;
    // The name is copied into the callback, which runs after this argument is gone; `delivered`
    // outlives it and is held by reference.
    const auto into = [&](const QString &name) { return [&, name](const QImage &) { delivered << name; }; };
    const ThumbnailLoader::Ticket first = loader.request("first", QSize(10, 10), ThumbnailFit::fill, into("first"));
    const ThumbnailLoader::Ticket second = loader.request("second", QSize(10, 10), ThumbnailFit::fill, into("second"));
    loader.request("third", QSize(10, 10), ThumbnailFit::fill, into("third"));
    // Cancelling must find the first request already being decoded. Without this wait it could
    // still be in the queue, and "first" would be missing from `decoded`.
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard guard(lock);
        return decoded.size() == 1;
    }));
    loader.cancel(first);  // under way: decoded, never delivered
    loader.cancel(second); // waiting: never decoded
    {
        // Set under the lock so that the waiting decoder can't miss the change. The gate then
        // stays open, and the third request passes without stopping.
        std::lock_guard guard(lock);
        open = true;
    }
    released.notify_all();
    ASSERT_TRUE(waitUntil([&] { return loader.pendingCount() == 0; }));
    std::lock_guard guard(lock);
    EXPECT_EQ(decoded, (QStringList{"first", "third"}));
    EXPECT_EQ(delivered, QStringList{"third"});
}

TEST(ThumbnailLoader, TheCacheStaysWithinItsBytes)
{
    const auto decoder = [](const QByteArray &, QSize pixels, ThumbnailFit) {
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(Qt::gray);
        return image;
    };
    // An RGB32 pixel takes 4 bytes, so an image is 40,000 bytes and the cache's 120,000 hold three
    // of the five.
    const qint64 oneImage = 100 * 100 * 4;
    ThumbnailLoader loader(oneImage * 3, 1, decoder);
    int delivered = 0;
    for (int i = 0; i < 5; ++i)
        loader.request(QByteArray::number(i), QSize(100, 100), ThumbnailFit::fill, [&](const QImage &) { ++delivered; });
    ASSERT_TRUE(waitUntil([&] { return delivered == 5; }));
    int kept = 0;
    for (int i = 0; i < 5; ++i)
        kept += loader.cached(QByteArray::number(i), QSize(100, 100), ThumbnailFit::fill).has_value();
    EXPECT_EQ(kept, 3);
    // The last image decoded must be among those kept, so room is made by dropping older ones.
    EXPECT_TRUE(loader.cached("4", QSize(100, 100), ThumbnailFit::fill));
}
