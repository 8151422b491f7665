/*
 * Lets libavformat read a container from a QIODevice under a time limit and a byte limit. open()
 * hands it readPacket(), seekTo() and interrupted(), which all work on the one Input held in
 * State. Reads use up the byte budget, and once either limit is spent both the reads and the
 * interrupt check tell libavformat to stop.
 */
#include "media/av_device_input.h"

#include "media/ffmpeg_allocations.h"
#include "platform/clock.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <algorithm>

namespace {
constexpr int ioBufferBytes = 64 * 1024;

// The device as libavformat sees it: a position of its own, which may lie
// past the end as a file's may, where reads find the end.
struct Input {
    QIODevice &device;
    qint64 size;
    qint64 position;
    const Clock &clock;
    Clock::SteadyTime deadline;
    qint64 bytesLeft;

    bool spent() const { return bytesLeft <= 0 || clock.steadyNow() > deadline; }
};

// libavformat asks this between packets and in its longer loops.
int interrupted(void *opaque)
{
    return static_cast<const Input *>(opaque)->spent() ? 1 : 0;
}

int readPacket(void *opaque, uint8_t *buffer, int size)
{
    auto *input = static_cast<Input *>(opaque);
    // Tested before the end of the data: if the budget equals the file's size, the read after the
    // last byte reports the limit, not the end.
    if (input->spent())
        return AVERROR_EXIT;
    if (input->position >= input->size)
        return AVERROR_EOF;
    // seekTo() only records a position; the device itself is moved here, when a read needs it.
    if (input->device.pos() != input->position && !input->device.seek(input->position))
        return AVERROR(EIO);
    // With 1000 bytes left, a request for 65536 reads at most 1000, so the budget is never
    // overdrawn.
    const qint64 got = input->device.read(reinterpret_cast<char *>(buffer), std::min<qint64>(size, input->bytesLeft));
    if (got < 0)
        return AVERROR(EIO);
    if (got == 0)
        return AVERROR_EOF;
    input->position += got;
    input->bytesLeft -= got;
    return int(got);
}

int64_t seekTo(void *opaque, int64_t offset, int whence)
{
    auto *input = static_cast<Input *>(opaque);
    // AVSEEK_FORCE is a flag added to the mode, so it is masked off first. AVSEEK_SIZE asks for
    // the length and leaves the position alone.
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
        // avio_context_free() doesn't free the buffer, so it goes first, while `io` can still be
        // read.
        av_freep(&io->buffer); // libavformat may have replaced the one we gave it
        avio_context_free(&io);
    }
};

struct ContextCloser {
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
} // namespace

struct AvDeviceInput::State {
    Input input;
    // Declared before the context, so the context closes first.
    std::unique_ptr<AVIOContext, IoCloser> io;
    std::unique_ptr<AVFormatContext, ContextCloser> context;
};

// The time runs from construction, not from open(). The device and the clock are held by reference
// and must outlive this object.
AvDeviceInput::AvDeviceInput(QIODevice &device, const Clock &clock, AvInputLimits limits)
    : m_state(new State{{device, device.size(), 0, clock, clock.steadyNow() + limits.time, limits.bytes}, nullptr, nullptr})
{
    boundFfmpegAllocations();
}

AvDeviceInput::~AvDeviceInput() = default;

AVFormatContext *AvDeviceInput::open(const char *demuxers, int64_t probeBytes)
{
    auto *buffer = static_cast<unsigned char *>(av_malloc(ioBufferBytes));
    if (!buffer)
        return nullptr;
    m_state->io.reset(avio_alloc_context(buffer, ioBufferBytes, 0, &m_state->input, readPacket, nullptr, seekTo));
    // Until the AVIOContext exists the buffer is freed by hand; afterwards IoCloser does it.
    if (!m_state->io) {
        av_free(buffer);
        return nullptr;
    }
    AVFormatContext *opened = avformat_alloc_context();
    if (!opened)
        return nullptr;
    opened->pb = m_state->io.get();
    // Tells libavformat that `pb` is the caller's, so closing the context leaves it to IoCloser.
    opened->flags |= AVFMT_FLAG_CUSTOM_IO;
    opened->interrupt_callback = {interrupted, &m_state->input};
    opened->probesize = probeBytes;
    // A copy, because the context frees this string itself.
    opened->format_whitelist = av_strdup(demuxers);
    if (avformat_open_input(&opened, nullptr, nullptr, nullptr) < 0)
        return nullptr; // libavformat frees the context on failure
    m_state->context.reset(opened);
    return opened;
}

bool AvDeviceInput::limitSpent() const
{
    return m_state->input.spent();
}
