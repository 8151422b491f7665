#include "sources/av_format_reader.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <chrono>
#include <limits>
#include <mutex>

namespace {
// A damaged or hostile file must not hold a scan worker for long.
constexpr auto readTimeLimit = std::chrono::seconds(10);
constexpr int64_t probeBytes = 1 << 20;
// Only the demuxers of the video kinds we list; no image or exotic formats.
constexpr const char *allowedDemuxers = "avi,mpegts,mpeg,mpegvideo,mov,mp4,m4a,3gp,3g2,mj2";

int passedDeadline(void *opaque)
{
    const auto *deadline = static_cast<std::chrono::steady_clock::time_point *>(opaque);
    return std::chrono::steady_clock::now() > *deadline ? 1 : 0;
}

struct ContextCloser {
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};

std::optional<QDateTime> isoDate(const char *text)
{
    QDateTime date = QDateTime::fromString(QString::fromUtf8(text), Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}
} // namespace

std::optional<VideoMetadata> AvFormatReader::readFile(const QString &path)
{
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

    auto deadline = std::chrono::steady_clock::now() + readTimeLimit;
    AVFormatContext *opened = avformat_alloc_context();
    if (!opened)
        return std::nullopt;
    opened->interrupt_callback = {passedDeadline, &deadline};
    opened->probesize = probeBytes;
    opened->format_whitelist = av_strdup(allowedDemuxers);
    const QByteArray name = QFile::encodeName(path);
    if (avformat_open_input(&opened, name.constData(), nullptr, nullptr) < 0)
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
            out.containerCreationDate = isoDate(tag->value);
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
