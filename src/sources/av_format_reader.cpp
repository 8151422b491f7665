#include "sources/av_format_reader.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <chrono>
#include <memory>
#include <mutex>

namespace {
// A damaged or hostile file must not hold a scan worker for long.
constexpr auto readTimeLimit = std::chrono::seconds(10);
constexpr int64_t probeBytes = 1 << 20;
constexpr int ioBufferBytes = 64 * 1024;
// Only the demuxers of the video kinds that can carry a creation date; no
// image, stream or exotic formats.
constexpr const char *allowedDemuxers = "avi,mov,mp4,m4a,3gp,3g2,mj2";

// The device as libavformat sees it: a position of its own, which may lie
// past the end as a file's may, where reads find the end.
struct Input {
    QIODevice &device;
    qint64 size;
    qint64 position;
    std::chrono::steady_clock::time_point deadline;
};

int readPacket(void *opaque, uint8_t *buffer, int size)
{
    auto *input = static_cast<Input *>(opaque);
    if (std::chrono::steady_clock::now() > input->deadline)
        return AVERROR_EXIT;
    if (input->position >= input->size)
        return AVERROR_EOF;
    if (input->device.pos() != input->position && !input->device.seek(input->position))
        return AVERROR(EIO);
    const qint64 got = input->device.read(reinterpret_cast<char *>(buffer), size);
    if (got < 0)
        return AVERROR(EIO);
    if (got == 0)
        return AVERROR_EOF;
    input->position += got;
    return int(got);
}

int64_t seekTo(void *opaque, int64_t offset, int whence)
{
    auto *input = static_cast<Input *>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return input->size;
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += input->position;
        break;
    case SEEK_END:
        offset += input->size;
        break;
    default:
        return -1;
    }
    if (offset < 0)
        return -1;
    input->position = offset;
    return offset;
}

struct IoCloser {
    void operator()(AVIOContext *io) const
    {
        av_freep(&io->buffer); // libavformat may have replaced the one we gave it
        avio_context_free(&io);
    }
};

struct ContextCloser {
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};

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
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

    Input input{device, device.size(), 0, std::chrono::steady_clock::now() + readTimeLimit};
    auto *buffer = static_cast<unsigned char *>(av_malloc(ioBufferBytes));
    if (!buffer)
        return std::nullopt;
    std::unique_ptr<AVIOContext, IoCloser> io(avio_alloc_context(buffer, ioBufferBytes, 0, &input, readPacket, nullptr, seekTo));
    if (!io) {
        av_free(buffer);
        return std::nullopt;
    }
    AVFormatContext *opened = avformat_alloc_context();
    if (!opened)
        return std::nullopt;
    opened->pb = io.get();
    opened->flags |= AVFMT_FLAG_CUSTOM_IO;
    opened->probesize = probeBytes;
    opened->format_whitelist = av_strdup(allowedDemuxers);
    if (avformat_open_input(&opened, nullptr, nullptr, nullptr) < 0)
        return std::nullopt; // libavformat frees the context on failure
    std::unique_ptr<AVFormatContext, ContextCloser> context(opened);

    if (context->duration == AV_NOPTS_VALUE) {
        context->max_analyze_duration = 5 * int64_t(AV_TIME_BASE);
        avformat_find_stream_info(context.get(), nullptr);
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
