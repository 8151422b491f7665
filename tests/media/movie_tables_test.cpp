/*
 * Builds movie files, most of them by hand in memory, and asks MovieTables::fitFile whether the
 * counts their tables claim can be true for the bytes at hand. The first test takes clips from a
 * real muxer, and containers of other kinds, which must pass. The second runs a list of cases that
 * differ in one table each, most of them claiming a huge count over a few real entries. The
 * helpers wrap such a table in an otherwise ordinary movie, so that the verdict turns on that
 * table.
 */
#include "media/movie_tables.h"
#include "support/media_fixtures.h"
#include "support/test_paths.h"
#include "support/video_fixtures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

namespace {
using MediaFixtures::be32;
using MediaFixtures::box;
using MediaFixtures::fullBox;

// The bytes are taken by value because QBuffer works on a non-const array that has to outlive it.
// The buffer is opened here, so fitFile gets a device that is ready to read.
bool fits(QByteArray bytes)
{
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    return MovieTables::fitFile(device);
}

// A file whose movie's one track holds `sampleTables`, with 4 KB of media data.
QByteArray movieWith(const QByteArray &sampleTables, const QByteArray &afterMovie = {})
{
    return box("ftyp", QByteArray("isom") + be32(0) + QByteArray("isom"))
        + MediaFixtures::videoTrackMovieBox(sampleTables) + box("mdat", QByteArray(4096, '\x42')) + afterMovie;
}

// Filler for a table's body. Four bytes of 0x01 read as 16,843,009, far more than any file here
// holds, yet ten such sample sizes are expected to fit: what counts in that case is the room the
// list takes, not the sizes it names.
QByteArray entries(int count, int bytesEach)
{
    return QByteArray(count * bytesEach, '\x01');
}

// A fragment whose one run has `flags` and claims `count` samples.
QByteArray fragment(quint32 flags, quint32 count, const QByteArray &rest)
{
    // The run is a plain box because `flags` fills the whole word that holds version and flags.
    // With 0x200 each sample lists a 4-byte size, so 3 samples need 12 bytes. With 0 a sample
    // takes no bytes in the run, and the count can only be held against the size of the file.
    return box("moof", box("traf", box("trun", be32(flags) + be32(count) + rest)));
}
} // namespace

TEST(MovieTables, RecordedMoviesFit)
{
    TempDir dir;
    for (const char *muxer : {"mp4", "mov"}) {
        SCOPED_TRACE(muxer);
        const QString path = dir.filePath(QStringLiteral("clip.") + QString::fromLatin1(muxer));
        ASSERT_TRUE(VideoFixtures::writeClip(path, {.frames = QList<QColor>(30, Qt::red), .muxer = muxer}));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(MovieTables::fitFile(file));
    }
    // Other kinds have no movie tables to judge.
    EXPECT_TRUE(fits(MediaFixtures::avi({})));
    EXPECT_TRUE(fits(MediaFixtures::transportStream(4)));
}

TEST(MovieTables, TablesThatClaimMoreThanTheFileHoldsDoNotFit)
{
    // At 4 bytes an entry this claims 200 MB of table, while the files below are a few kilobytes
    // at most.
    const quint32 huge = 50'000'000;
    const struct Case {
        const char *name;
        QByteArray file;
        bool fits;
    } cases[] = {
        {"samples of one byte, as many as the file has bytes", MediaFixtures::claimingMovie(600), true},
        {"fifty million one-byte samples in 700 bytes", MediaFixtures::claimingMovie(huge), false},
        {"sample sizes listed, all there", movieWith(fullBox("stsz", 0, be32(0) + be32(10) + entries(10, 4))), true},
        {"sample sizes listed, the list cut short", movieWith(fullBox("stsz", 0, be32(0) + be32(huge) + entries(10, 4))), false},
        {"compact sample sizes cut short", movieWith(fullBox("stz2", 0, be32(8) + be32(huge) + entries(10, 1))), false},
        {"chunk offsets cut short", movieWith(fullBox("stco", 0, be32(huge) + entries(2, 4))), false},
        {"64-bit chunk offsets cut short", movieWith(fullBox("co64", 0, be32(huge) + entries(2, 8))), false},
        {"time-to-sample runs cut short", movieWith(fullBox("stts", 0, be32(huge) + entries(1, 8))), false},
        {"edit list cut short", movieWith(box("edts", fullBox("elst", 0, be32(huge) + entries(1, 12)))), false},
        // One chunk table of 1000 chunks, each said to hold 1000 samples:
        // a million samples, more than the file's bytes.
        {"chunks said to hold more samples than the file has bytes",
         movieWith(fullBox("stsc", 0, be32(1) + be32(1) + be32(1000) + be32(1))
                   + fullBox("stco", 0, be32(1000) + entries(1000, 4))),
         false},
        {"chunks that hold a sample each",
         movieWith(fullBox("stsc", 0, be32(1) + be32(1) + be32(1) + be32(1))
                   + fullBox("stco", 0, be32(1000) + entries(1000, 4))),
         true},
        {"more runs of chunks than chunks",
         movieWith(fullBox("stsc", 0, be32(2) + be32(1) + be32(1) + be32(1) + be32(2) + be32(1) + be32(1))
                   + fullBox("stco", 0, be32(1) + entries(1, 4))),
         false},
        {"a fragment's run with its sizes listed", movieWith({}, fragment(0x200, 3, entries(3, 4))), true},
        {"a fragment's run cut short", movieWith({}, fragment(0x200, huge, entries(3, 4))), false},
        {"a fragment's run of more samples than bytes", movieWith({}, fragment(0, huge, {})), false},
        {"a table outside its sample table box", box("moov", box("trak", fullBox("stco", 0, be32(huge)))), false},
        {"a box ending in a 4-byte terminator", movieWith(QByteArray(4, '\0')), true},
        {"a compressed movie header", box("moov", box("cmov", box("dcom", QByteArray("zlib")))), false},
        {"a track that overruns the movie",
         box("moov", be32(4000) + QByteArray("trak") + fullBox("stco", 0, be32(huge))), false},
    };
    // A failed expectation doesn't end the loop, so one run reports every case that is wrong, by
    // its name.
    for (const Case &c : cases)
        EXPECT_EQ(fits(c.file), c.fits) << c.name;
}
