// Any bytes as a still image: its EXIF blocks are located and handed to exiv2.
#include "sources/exif_reader.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ExifReader::read(buffer);
    return 0;
}
