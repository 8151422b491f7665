#include "sources/av_format_reader.h"
#include "sources/mac_file_info.h"
#include "support/manual_clock.h"
#include "support/media_fixtures.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {
// A device whose every read moves the clock on, as a stalled disk or a
// demuxer busy between reads would.
class ClockMovingBuffer : public QBuffer {
public:
    ClockMovingBuffer(QByteArray bytes, ManualClock &clock, qint64 secondsPerRead)
        : m_bytes(std::move(bytes))
        , m_clock(clock)
        , m_secondsPerRead(secondsPerRead)
    {
        setBuffer(&m_bytes);
        open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        m_clock.advance(m_secondsPerRead);
        return QBuffer::readData(data, maxSize);
    }

private:
    QByteArray m_bytes;
    ManualClock &m_clock;
    qint64 m_secondsPerRead;
};

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray fullBox(const char (&type)[5], const QByteArray &payload)
{
    return MediaFixtures::box(type, be32(0) + payload);
}

// A QuickTime movie behind a first box no movie starts with, so the box
// reader turns it away, whose one track claims ten million samples in a
// 20-byte sample-size table: about 500 bytes that once cost libavformat's
// QuickTime demuxer ten seconds and a quarter of a gigabyte.
QByteArray movieClaimingTenMillionSamples()
{
    const quint32 samples = 10'000'000;
    const QByteArray sampleEntry = QByteArray(6, '\0') + QByteArray("\0\1", 2) + QByteArray(16, '\0')
        + QByteArray("\0\x10\0\x10", 4) + QByteArray(50, '\0');
    const QByteArray sampleTable = MediaFixtures::box(
        "stbl", fullBox("stsd", be32(1) + MediaFixtures::box("avc1", sampleEntry))
                    + fullBox("stts", be32(1) + be32(samples) + be32(1))
                    + fullBox("stsc", be32(1) + be32(1) + be32(samples) + be32(1))
                    + fullBox("stsz", be32(1) + be32(samples)) + fullBox("stco", be32(1) + be32(0)));
    const QByteArray media = MediaFixtures::box(
        "mdia", fullBox("mdhd", be32(0) + be32(0) + be32(1000) + be32(0) + be32(0))
                    + fullBox("hdlr", be32(0) + QByteArray("vide") + QByteArray(12, '\0') + QByteArray("x", 2))
                    + MediaFixtures::box("minf", fullBox("vmhd", QByteArray(8, '\0')) + sampleTable));
    const QByteArray track = MediaFixtures::box("trak", fullBox("tkhd", QByteArray(80, '\0')) + media);
    const QByteArray movie = MediaFixtures::box("moov", fullBox("mvhd", be32(0) + be32(0) + be32(1000) + be32(0) + QByteArray(80, '\0')) + track);
    return MediaFixtures::box("xxxx", QByteArray(8, '\0')) + movie;
}
} // namespace

TEST(AvFormatReader, AFileThatSpendsItsTimeOrBytesGivesNothing)
{
    const QByteArray clip = MediaFixtures::avi({.idit = "2014/10/11 12:13:14"});
    struct Case {
        const char *name;
        qint64 secondsPerRead;
        AvInputLimits limits;
        bool gives;
    } cases[] = {
        {"within its limits", 0, AvFormatReader::limits, true},
        {"its time spent", 11, AvFormatReader::limits, false},
        {"its bytes spent", 0, {.time = AvFormatReader::limits.time, .bytes = clip.size() / 2}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        ClockMovingBuffer device(clip, clock, c.secondsPerRead);
        const auto metadata = AvFormatReader::read(device, clock, c.limits);
        EXPECT_EQ(metadata.has_value(), c.gives);
        EXPECT_EQ(metadata && metadata->containerCreationDate, c.gives);
    }
}

TEST(AvFormatReader, AMovieTheBoxReaderTurnsAwayIsNeverDemuxed)
{
    QByteArray bytes = movieClaimingTenMillionSamples();
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    EXPECT_FALSE(AvFormatReader::read(file));
    EXPECT_FALSE(MacFileInfo::readVideo(file));
}
