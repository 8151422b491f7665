// Any bytes as a drive-memory file. What decodes must encode and decode again
// to the same content, keys included.
#include "sources/mac_drive_memory.h"

#include <QBuffer>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto saved = MacDriveMemory::Saved::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!saved)
        return 0;
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    saved->writeJson(buffer);
    const auto again = MacDriveMemory::Saved::fromJson(text);
    if (!again || again->lanes != saved->lanes || again->records != saved->records)
        std::abort();
    return 0;
}
