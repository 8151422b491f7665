// Any bytes as a QuickTime / MP4 file.
#include "media/quicktime_box_reader.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QuickTimeBoxReader::read(buffer);
    return 0;
}
