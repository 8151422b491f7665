// Any bytes as a still image handed to exiv2.
#include "sources/exif_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ExifReader::readBytes(data, size);
    return 0;
}
