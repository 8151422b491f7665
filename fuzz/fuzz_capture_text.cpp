// Any UTF-8 text as a capture-date text and as an ISO 6709 location.
#include "sources/mac_file_info.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto date = MacFileInfo::parseDateText(text); date && !date->isValid())
        std::abort();
    if (const auto location = MacFileInfo::parseISO6709(text)) {
        if (!(std::abs(location->lat) <= 90) || !(std::abs(location->lon) <= 180))
            std::abort();
    }
    return 0;
}
