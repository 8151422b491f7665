/*
 * Takes thumbnails and single frames from short clips and checks their colours and sizes. The
 * clips are encoded on the spot, with a coloured left half and a white right half, so one pixel
 * from each side tells which frame is shown and which way round it is. The last test gives the
 * decoder files that hold no usable video and expects a null image for each.
 */
#include "media/thumbnail_decoder.h"
#include "media/video_frame_decoder.h"
#include "support/media_fixtures.h"
#include "support/test_paths.h"
#include "support/video_fixtures.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {
using namespace std::chrono_literals;

// Compares channel by channel, and the limit is exclusive: a red of 216 passes for 255, 215 does
// not.
bool near(QColor got, QColor want)
{
    const int tolerance = 40; // the encoders' colours are only close
    return std::abs(got.red() - want.red()) < tolerance && std::abs(got.green() - want.green()) < tolerance
        && std::abs(got.blue() - want.blue()) < tolerance;
}

// Runs of one colour are joined with + to make a clip that changes colour at a known frame.
QList<QColor> frames(int count, QColor colour)
{
    return QList<QColor>(count, colour);
}

QString written(const TempDir &dir, const QString &name, const VideoFixtures::Clip &clip)
{
    const QString path = dir.filePath(name);
    // An ASSERT can't be used in a function that returns a value, so a failed write is recorded
    // and the path is returned all the same.
    EXPECT_TRUE(VideoFixtures::writeClip(path, clip)) << qPrintable(name);
    return path;
}
} // namespace

TEST(VideoThumbnail, TileShowsTheFrameAtHalfASecond)
{
    struct Case {
        const char *name;
        VideoFixtures::Clip clip;
        QColor shown;
    };
    // The first five frames are red, so a tile taken from the start of a clip would be red; blue
    // shows that the decoder went on into the clip.
    const Case cases[] = {
        {"clip.mp4", {.frames = frames(5, Qt::red) + frames(5, Qt::blue)}, Qt::blue},
        {"clip.avi", {.frames = frames(5, Qt::red) + frames(5, Qt::blue), .muxer = "avi", .encoder = "mjpeg"}, Qt::blue},
        {"clip.mov", {.frames = frames(5, Qt::red) + frames(5, Qt::blue), .muxer = "mov"}, Qt::blue},
        {"clip.mts", {.frames = frames(5, Qt::red) + frames(5, Qt::blue), .muxer = "mpegts"}, Qt::blue},
        // Shorter than half a second: its last frame.
        {"short.mp4", {.frames = frames(2, Qt::red) + frames(1, Qt::green)}, Qt::green},
    };
    TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = written(dir, QString::fromLatin1(c.name), c.clip);
        const QImage tile = decodeThumbnail(QFile::encodeName(path), QSize(32, 32), ThumbnailFit::fill);
        // Stops the case here on a null image, which has no pixels to read.
        ASSERT_EQ(tile.size(), QSize(32, 32));
        // Columns 4 and 28 of 32 keep clear of the border in the middle, where scaling and
        // compression mix the two colours.
        EXPECT_TRUE(near(tile.pixelColor(4, 16), c.shown)) << qPrintable(tile.pixelColor(4, 16).name());
        EXPECT_TRUE(near(tile.pixelColor(28, 16), Qt::white));
    }
}

TEST(VideoThumbnail, FrameIsUprightAndReducedNeverEnlarged)
{
    // Stored 64×48, shown a quarter turn clockwise: 48×64 with the stored
    // left half on top.
    TempDir dir;
    const QString path = written(dir, QStringLiteral("upright.mp4"),
                                 {.frames = frames(8, Qt::red), .clockwiseTurn = 90});
    struct Case {
        QSize asked;
        QSize size;
    };
    // The frame comes back in its own shape, just large enough to cover what was asked. For 24×24
    // it is halved to 24×32; 48×16 needs the full width and so stays 48×64; 300×300 is more than
    // there is, and the frame keeps its size.
    const Case cases[] = {{{24, 24}, {24, 32}}, {{48, 16}, {48, 64}}, {{300, 300}, {48, 64}}};
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    for (const Case &c : cases) {
        // The same open file serves all cases, so a call can't count on finding the read position
        // at the start.
        const std::optional<QImage> frame = VideoFrameDecoder::frameAt(file, 500ms, c.asked);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->size(), c.size);
        // An eighth from the top and from the bottom, rows 4 and 28 of 32: colour above white
        // proves the turn was clockwise, as the other way would put white on top.
        EXPECT_TRUE(near(frame->pixelColor(frame->width() / 2, frame->height() / 8), Qt::red));
        EXPECT_TRUE(near(frame->pixelColor(frame->width() / 2, frame->height() * 7 / 8), Qt::white));
    }
    // Unlike frameAt, the thumbnail lies within the size asked: the height goes to 60 and the
    // width to 48 × 60 / 64 = 45.
    EXPECT_EQ(decodeThumbnail(QFile::encodeName(path), QSize(60, 60), ThumbnailFit::fit).size(), QSize(45, 60));
}

// A frame as small as the converters' blocks, asked at a viewer's size and
// at smaller ones: converted without writing past its picture, which once
// corrupted the heap.
TEST(VideoThumbnail, ATinyFrameIsConvertedWhole)
{
    TempDir dir;
    const QString path = dir.writeFile(QStringLiteral("tiny.avi"), MediaFixtures::avi({}));
    // One size well above the frame and two small ones, so that both the unreduced and the reduced
    // conversions are run.
    for (const QSize asked : {QSize(1200, 800), QSize(8, 8), QSize(3, 3)}) {
        const QImage frame = decodeThumbnail(QFile::encodeName(path), asked, ThumbnailFit::fit);
        ASSERT_FALSE(frame.isNull());
        EXPECT_TRUE(near(frame.pixelColor(frame.width() / 2, frame.height() / 2), Qt::darkCyan))
            << qPrintable(frame.pixelColor(frame.width() / 2, frame.height() / 2).name());
    }
}

TEST(VideoThumbnail, FilesThatGiveNoFrameLeaveThePlainTile)
{
    TempDir dir;
    const QString clip = written(dir, QStringLiteral("whole.mp4"), {.frames = frames(10, Qt::red)});
    QFile whole(clip);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // The movie box comes last in what this muxer writes, so a cut file has
    // frames but no index to them.
    struct Case {
        const char *name;
        std::optional<QByteArray> bytes; // absent: no such file
    };
    // An absent value writes no file, while an empty array writes one of zero bytes. The last two
    // hold good still pictures under video names and must give no tile either.
    const Case cases[] = {
        {"missing.mp4", std::nullopt},
        {"empty.mov", QByteArray()},
        {"noise.mp4", QByteArray(4096, '\x5a')},
        {"cut.mp4", bytes.left(bytes.size() / 2)},
        {"picture.mov", MediaFixtures::tinyPng()},
        {"still.avi", MediaFixtures::tinyJpeg()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        if (c.bytes) {
            ASSERT_TRUE(MediaFixtures::writeFile(path, *c.bytes));
        }
        EXPECT_TRUE(decodeThumbnail(QFile::encodeName(path), QSize(32, 32), ThumbnailFit::fill).isNull());
    }
}

