#include "media/byte_reads.h"
#include "media/piece_cached_file.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QFile>

TEST(PieceCachedFile, ReadsWhatTheFileHoldsWhereverThePiecesLie)
{
    // Longer than the largest window, of bytes that differ by their place.
    QByteArray bytes(3 * PieceCachedFile::largestWindowBytes + 123, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 2654435761u >> 11);
    const TempDir dir;
    QFile file;
    ASSERT_TRUE(PieceCachedFile::openRegular(QFile::encodeName(dir.writeFile(QStringLiteral("clip.mov"), bytes)), file));
    PieceCachedFile pieces(file);
    EXPECT_EQ(pieces.size(), bytes.size());

    const qint64 window = PieceCachedFile::windowBytes;
    const qint64 end = bytes.size();
    // In the order a reader might ask: the head, a piece that runs on past
    // the first window, one far off (a movie box after the media data), one
    // straddling that window's start, reads larger than any window, the last
    // bytes and past the end.
    const QList<std::pair<qint64, qint64>> reads{
        {0, 16}, {8, 100}, {window - 10, 40}, {20, 3 * window}, {end - 70'000, 16},
        {end - 70'010, 30}, {1000, PieceCachedFile::largestWindowBytes + 1}, {end - 5, 5}, {end - 5, 100},
        {end, 10}, {end + 50, 10}, {0, end}};
    for (const auto &[at, size] : reads) {
        EXPECT_EQ(ByteReads::readAt(pieces, at, size), bytes.mid(at, size)) << at << " " << size;
    }
    EXPECT_FALSE(pieces.failed());
}

TEST(PieceCachedFile, OpensOnlyRegularFiles)
{
    const TempDir dir;
    QFile file;
    EXPECT_FALSE(PieceCachedFile::openRegular(QFile::encodeName(dir.path()), file));
    EXPECT_FALSE(PieceCachedFile::openRegular(QFile::encodeName(dir.filePath(QStringLiteral("gone.jpg"))), file));
}
