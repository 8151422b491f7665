#include "media/av_format_reader.h"
#include "sources/mac_file_info.h"
#include "support/manual_clock.h"
#include "support/media_fixtures.h"

#include <QBuffer>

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

// A QuickTime movie behind a first box no movie starts with, so the box
// reader turns it away, whose one track claims ten million samples in a
// 20-byte sample-size table: about 500 bytes that once cost libavformat's
// QuickTime demuxer ten seconds and a quarter of a gigabyte.
QByteArray movieClaimingTenMillionSamples()
{
    return MediaFixtures::box("xxxx", QByteArray(8, '\0'))
        + MediaFixtures::videoTrackMovieBox(MediaFixtures::oneChunkSamples(10'000'000, 0));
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
