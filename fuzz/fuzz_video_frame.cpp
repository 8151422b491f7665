// Any bytes as a video whose frame becomes a tile's picture.
#include "media/video_frame_decoder.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    VideoFrameDecoder::frameAt(buffer, std::chrono::milliseconds(500), QSize(64, 64));
    return 0;
}
