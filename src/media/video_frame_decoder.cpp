#include "media/video_frame_decoder.h"

#include "media/av_device_input.h"
#include "media/media_log.h"
#include "media/movie_tables.h"
#include "platform/clock.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <QTransform>

#include <cmath>
#include <cstring>
#include <memory>

namespace {
// What one video may cost: a frame half a second in needs the header and
// the packets from the keyframe before it, far less than this even at 8K.
constexpr AvInputLimits decodeLimits{.time = std::chrono::seconds(10), .bytes = 64ll << 20};
constexpr int64_t probeBytes = 1 << 20;
// The containers of the video kinds the folders list, nothing more: AVI, ISO
// media (the one QuickTime demuxer reads .mov, .mp4, .m4v and .3gp) and MPEG
// transport and program streams. Only frames need the QuickTime demuxer; the
// metadata scan never hands it outside bytes.
constexpr const char *allowedDemuxers = "avi,mov,mpegts,mpeg";
// The codecs cameras and phones record with; a file naming any other is not
// decoded, which keeps FFmpeg's rarer decoders away from outside bytes.
constexpr const char *allowedDecoders =
    "h264,hevc,mpeg4,mjpeg,mpeg2video,mpeg1video,h263,vp8,vp9,av1,libdav1d,prores,dvvideo";
// 8K video is 33 megapixels; a stream that claims more is damaged or hostile.
constexpr int64_t largestFramePixels = 40'000'000;
// Enough packets to reach half a second past a keyframe in any sane file,
// few enough that a file without a decodable frame gives up quickly.
constexpr int packetBudget = 2000;

struct CodecCloser {
    void operator()(AVCodecContext *codec) const { avcodec_free_context(&codec); }
};
struct FrameCloser {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct PacketCloser {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
using Frame = std::unique_ptr<AVFrame, FrameCloser>;

// The turn the container asks for when showing the stream, in degrees
// clockwise, a multiple of 90.
int clockwiseTurn(const AVStream &stream)
{
    const uint8_t *matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
    if (std::isnan(counterClockwise))
        return 0;
    const int quarter = int(std::lround(-counterClockwise / 90.0));
    return ((quarter % 4) + 4) % 4 * 90;
}

// The frame's size as shown: wide pixels widen it, narrow ones narrow it.
QSize shownSize(const AVFrame &frame)
{
    const AVRational aspect = frame.sample_aspect_ratio;
    if (aspect.num <= 0 || aspect.den <= 0 || aspect.num == aspect.den)
        return {frame.width, frame.height};
    return {int(std::max<int64_t>(1, int64_t(frame.width) * aspect.num / aspect.den)), frame.height};
}

QImage toImage(const AVFrame &frame, QSize target)
{
    SwsContext *scaler = sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), target.width(),
                                        target.height(), AV_PIX_FMT_RGB32, SWS_AREA, nullptr, nullptr, nullptr);
    if (!scaler)
        return {};
    // The converters write whole blocks of pixels, past the end of a narrow
    // row and of the last one: they write into FFmpeg's own padded buffer,
    // never straight into the image's.
    QImage image;
    const Frame converted(av_frame_alloc());
    if (converted) {
        converted->format = AV_PIX_FMT_RGB32;
        converted->width = target.width();
        converted->height = target.height();
        if (av_frame_get_buffer(converted.get(), 0) >= 0
            && sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, converted->data, converted->linesize)
                == target.height()) {
            image = QImage(target, QImage::Format_RGB32);
            for (int row = 0; row < target.height(); ++row)
                std::memcpy(image.scanLine(row), converted->data[0] + qsizetype(row) * converted->linesize[0],
                            size_t(target.width()) * 4);
        }
    }
    sws_freeContext(scaler);
    return image;
}

class FrameReader {
public:
    FrameReader(AVFormatContext &container, AVStream &stream, AVCodecContext &codec)
        : m_container(container), m_stream(stream), m_codec(codec)
    {
    }

    // Decodes forward to the first frame at `target` (in the stream's time
    // base) or later, keeping the last one seen when the stream ends first.
    Frame frameFrom(int64_t target)
    {
        const std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
        Frame frame(av_frame_alloc());
        Frame kept;
        if (!packet || !frame)
            return {};
        bool draining = false;
        for (int reads = 0; reads < packetBudget;) {
            const int got = avcodec_receive_frame(&m_codec, frame.get());
            if (got == 0) {
                if (!fits(*frame))
                    return {};
                const int64_t shown = frame->best_effort_timestamp;
                kept = std::move(frame);
                frame.reset(av_frame_alloc());
                if (!frame || shown == AV_NOPTS_VALUE || shown >= target)
                    return kept;
                continue;
            }
            if (got == AVERROR_EOF || draining)
                return kept;
            if (got != AVERROR(EAGAIN))
                return kept;
            if (av_read_frame(&m_container, packet.get()) < 0) {
                avcodec_send_packet(&m_codec, nullptr);
                draining = true;
                continue;
            }
            ++reads;
            if (packet->stream_index == m_stream.index)
                avcodec_send_packet(&m_codec, packet.get()); // a damaged packet is skipped
            av_packet_unref(packet.get());
        }
        return kept;
    }

private:
    static bool fits(const AVFrame &frame)
    {
        return frame.width > 0 && frame.height > 0 && int64_t(frame.width) * frame.height <= largestFramePixels;
    }

    AVFormatContext &m_container;
    AVStream &m_stream;
    AVCodecContext &m_codec;
};


// The container, only when its movie tables fit the file: FFmpeg's
// QuickTime demuxer builds the index they claim while it opens the file.
AVFormatContext *openContainer(AvDeviceInput &input, QIODevice &device)
{
    return MovieTables::fitFile(device) ? input.open(allowedDemuxers, probeBytes) : nullptr;
}
} // namespace

bool VideoFrameDecoder::containerOpens(QIODevice &device)
{
    AvDeviceInput input(device, SystemClock::instance(), decodeLimits);
    return openContainer(input, device);
}

std::optional<QImage> VideoFrameDecoder::frameAt(QIODevice &device, std::chrono::milliseconds at, QSize pixels)
{
    if (pixels.isEmpty())
        return std::nullopt;
    AvDeviceInput input(device, SystemClock::instance(), decodeLimits);
    AVFormatContext *container = openContainer(input, device);
    if (!container)
        return std::nullopt;
    container->codec_whitelist = av_strdup(allowedDecoders);
    // Streams without a codec size in their header (MPEG streams) learn it here.
    container->max_analyze_duration = 5 * int64_t(AV_TIME_BASE);
    if (avformat_find_stream_info(container, nullptr) < 0)
        return std::nullopt;
    const int index = av_find_best_stream(container, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return std::nullopt;
    AVStream &stream = *container->streams[index];
    const AVCodecParameters &parameters = *stream.codecpar;
    if (int64_t(parameters.width) * parameters.height > largestFramePixels)
        return std::nullopt;
    const AVCodec *decoder = avcodec_find_decoder(parameters.codec_id);
    if (!decoder)
        return std::nullopt;
    const std::unique_ptr<AVCodecContext, CodecCloser> codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), &parameters) < 0)
        return std::nullopt;
    codec->codec_whitelist = av_strdup(allowedDecoders);
    codec->thread_count = 1; // the callers decode many files side by side already
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return std::nullopt;

    const int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
    const int64_t target = start + av_rescale_q(at.count(), AVRational{1, 1000}, stream.time_base);
    // From the keyframe at or before the target. A clip shorter than that
    // may seek past its end and find nothing; it is read from the start.
    FrameReader reader(*container, stream, *codec);
    Frame frame;
    if (av_seek_frame(container, index, target, AVSEEK_FLAG_BACKWARD) >= 0)
        frame = reader.frameFrom(target);
    if (!frame && av_seek_frame(container, index, start, AVSEEK_FLAG_BACKWARD) >= 0) {
        avcodec_flush_buffers(codec.get());
        frame = reader.frameFrom(target);
    }
    if (!frame) {
        qCInfo(lcMedia) << "a video gave no frame near" << at.count() << "ms";
        return std::nullopt;
    }

    const int turn = clockwiseTurn(stream);
    const QSize shown = shownSize(*frame);
    const QSize upright = turn % 180 ? shown.transposed() : shown;
    QSize reduced = upright.scaled(pixels, Qt::KeepAspectRatioByExpanding).expandedTo(QSize(1, 1));
    if (reduced.width() > upright.width())
        reduced = upright;
    QImage image = toImage(*frame, turn % 180 ? reduced.transposed() : reduced);
    if (image.isNull())
        return std::nullopt;
    if (turn)
        image = image.transformed(QTransform().rotate(turn));
    return image;
}
