#include "sources/av_format_reader.h"

#include "sources/av_device_input.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <chrono>

namespace {
// A damaged or hostile file must not hold a scan worker for long.
constexpr auto readTimeLimit = std::chrono::seconds(10);
constexpr int64_t probeBytes = 1 << 20;
// Only the demuxers of the video kinds that can carry a creation date; no
// image, stream or exotic formats.
constexpr const char *allowedDemuxers = "avi,mov,mp4,m4a,3gp,3g2,mj2";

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

std::optional<VideoMetadata> AvFormatReader::read(QIODevice &device)
{
    AvDeviceInput input(device, readTimeLimit);
    AVFormatContext *context = input.open(allowedDemuxers, probeBytes);
    if (!context)
        return std::nullopt;

    if (context->duration == AV_NOPTS_VALUE) {
        context->max_analyze_duration = 5 * int64_t(AV_TIME_BASE);
        avformat_find_stream_info(context, nullptr);
    }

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
