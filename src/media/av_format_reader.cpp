#include "media/av_format_reader.h"

#include "media/av_device_input.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace {
constexpr int64_t metadataProbeBytes = 1 << 20;
constexpr int64_t analyzeMicroseconds = 5 * int64_t(AV_TIME_BASE);
// AVI alone, the one kind left to this reader that carries a creation date.
// ISO media (QuickTime, MP4) goes to the box reader; what that reader turns
// away does not begin like a camera's movie, and the QuickTime demuxer builds
// its sample index without ever asking whether to stop (a 500-byte file that
// claims ten million samples costs it seconds and hundreds of megabytes).
constexpr const char *metadataDemuxers = "avi";
// Probing a header without a duration needs packets, never pictures: no
// decoder name matches this, so no decoder works on outside bytes here.
constexpr const char *noDecoders = "-";

// Zone-less text ("2014-10-11 12:13:14", what AVI's IDIT gives) is the
// camera's wall clock: its fields are kept as written (read as UTC, the clock
// the caller takes the fields from), never through this computer's zone.
// Text with a zone is an instant.
std::optional<QDateTime> containerDate(const char *value)
{
    const QString text = QString::fromUtf8(value);
    QDateTime date = QDateTime::fromString(text + u'Z', Qt::ISODateWithMs);
    if (!date.isValid()) {
        date = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (date.timeSpec() == Qt::LocalTime)
            return std::nullopt;
    }
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}
} // namespace

std::optional<VideoMetadata> AvFormatReader::read(QIODevice &device, const Clock &clock, AvInputLimits bounds)
{
    AvDeviceInput input(device, clock, bounds);
    AVFormatContext *context = input.open(metadataDemuxers, metadataProbeBytes);
    if (!context)
        return std::nullopt;

    if (context->duration == AV_NOPTS_VALUE) {
        context->max_analyze_duration = analyzeMicroseconds;
        context->codec_whitelist = av_strdup(noDecoders);
        avformat_find_stream_info(context, nullptr);
    }
    if (input.limitSpent())
        return std::nullopt;

    VideoMetadata out;
    const AVDictionaryEntry *tag = nullptr;
    while ((tag = av_dict_get(context->metadata, "", tag, AV_DICT_IGNORE_SUFFIX))) {
        const QByteArray key(tag->key);
        if (key == "creation_time")
            out.containerCreationDate = containerDate(tag->value);
        else if (key == "date")
            out.items.append({VideoMetadata::commonCreationDateId, QString::fromUtf8(tag->value)});
        else if (key == "com.apple.quicktime.creationdate")
            out.items.append({VideoMetadata::creationDateId, QString::fromUtf8(tag->value)});
        else if (key == "com.apple.quicktime.location.ISO6709")
            out.items.append({VideoMetadata::locationISO6709Id, QString::fromUtf8(tag->value)});
        else if (key == "location")
            out.items.append({VideoMetadata::commonLocationId, QString::fromUtf8(tag->value)});
    }
    if (context->duration != AV_NOPTS_VALUE)
        out.durationSeconds = double(context->duration) / AV_TIME_BASE;
    return out;
}
