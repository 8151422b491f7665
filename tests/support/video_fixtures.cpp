#include "support/video_fixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
}

#include <QFile>

#include <memory>

namespace {
struct CodecCloser {
    void operator()(AVCodecContext *codec) const { avcodec_free_context(&codec); }
};
struct OutputCloser {
    void operator()(AVFormatContext *output) const
    {
        if (output->pb)
            avio_closep(&output->pb);
        avformat_free_context(output);
    }
};
struct FrameCloser {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct PacketCloser {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};

// BT.601 studio range, what the encoders expect of yuv420p.
void paint(AVFrame &frame, const QColor &left)
{
    const auto luma = [](const QColor &c) { return uint8_t(16 + (65.7 * c.red() + 129.1 * c.green() + 25.1 * c.blue()) / 256); };
    const auto blueDiff = [](const QColor &c) { return uint8_t(128 + (-37.9 * c.red() - 74.5 * c.green() + 112.4 * c.blue()) / 256); };
    const auto redDiff = [](const QColor &c) { return uint8_t(128 + (112.4 * c.red() - 94.2 * c.green() - 18.2 * c.blue()) / 256); };
    const QColor white(Qt::white);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            frame.data[0][y * frame.linesize[0] + x] = luma(x < frame.width / 2 ? left : white);
    for (int y = 0; y < frame.height / 2; ++y) {
        for (int x = 0; x < frame.width / 2; ++x) {
            const QColor &c = x < frame.width / 4 ? left : white;
            frame.data[1][y * frame.linesize[1] + x] = blueDiff(c);
            frame.data[2][y * frame.linesize[2] + x] = redDiff(c);
        }
    }
}

bool drain(AVCodecContext &codec, AVFormatContext &output, AVStream &stream, AVPacket &packet)
{
    while (true) {
        const int got = avcodec_receive_packet(&codec, &packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return false;
        // Without a duration the container's edit list would end before the last frame.
        if (packet.duration == 0)
            packet.duration = 1;
        av_packet_rescale_ts(&packet, codec.time_base, stream.time_base);
        packet.stream_index = stream.index;
        if (av_interleaved_write_frame(&output, &packet) < 0)
            return false;
    }
}
} // namespace

namespace VideoFixtures {

bool writeClip(const QString &path, const Clip &clip)
{
    const QByteArray file = QFile::encodeName(path);
    AVFormatContext *made = nullptr;
    if (avformat_alloc_output_context2(&made, nullptr, clip.muxer, file.constData()) < 0)
        return false;
    const std::unique_ptr<AVFormatContext, OutputCloser> output(made);
    const AVCodec *encoder = avcodec_find_encoder_by_name(clip.encoder);
    if (!encoder)
        return false;
    AVStream *stream = avformat_new_stream(output.get(), nullptr);
    const std::unique_ptr<AVCodecContext, CodecCloser> codec(avcodec_alloc_context3(encoder));
    if (!stream || !codec)
        return false;
    codec->width = clip.size.width();
    codec->height = clip.size.height();
    codec->time_base = AVRational{1, clip.framesPerSecond};
    codec->framerate = AVRational{clip.framesPerSecond, 1};
    codec->pix_fmt = encoder->id == AV_CODEC_ID_MJPEG ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    codec->gop_size = 4; // several keyframes, so seeking lands before the asked time
    codec->max_b_frames = 0;
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec.get(), encoder, nullptr) < 0
        || avcodec_parameters_from_context(stream->codecpar, codec.get()) < 0)
        return false;
    stream->time_base = codec->time_base;
    if (clip.clockwiseTurn) {
        auto *matrix = reinterpret_cast<int32_t *>(
            av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        if (!matrix)
            return false;
        av_display_rotation_set(matrix, clip.clockwiseTurn); // clockwise, as FFmpeg sets it
    }
    if (avio_open(&output->pb, file.constData(), AVIO_FLAG_WRITE) < 0
        || avformat_write_header(output.get(), nullptr) < 0)
        return false;

    const std::unique_ptr<AVFrame, FrameCloser> frame(av_frame_alloc());
    const std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
    if (!frame || !packet)
        return false;
    frame->format = codec->pix_fmt;
    frame->width = codec->width;
    frame->height = codec->height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return false;
    for (int i = 0; i < clip.frames.size(); ++i) {
        if (av_frame_make_writable(frame.get()) < 0)
            return false;
        paint(*frame, clip.frames[i]);
        frame->pts = i;
        if (avcodec_send_frame(codec.get(), frame.get()) < 0 || !drain(*codec, *output, *stream, *packet))
            return false;
    }
    if (avcodec_send_frame(codec.get(), nullptr) < 0 || !drain(*codec, *output, *stream, *packet))
        return false;
    return av_write_trailer(output.get()) == 0;
}

} // namespace VideoFixtures
