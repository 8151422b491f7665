// Any bytes as a still image: its EXIF blocks are located and handed to
// exiv2, once to read the capture tags and once to carry them into a copy.
#include "media/exif_reader.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ExifReader::read(buffer);
    buffer.seek(0);
    ExifReader::blockForUprightCopy(buffer, QSize(2048, 1536));
    return 0;
}
