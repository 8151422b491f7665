// Any UTF-8 text as a GPX course.
#include "invites/route_geometry.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const GeoPosition &position : RouteGeometry::parseGPXTrack(text)) {
        if (position.size() != 2 || !std::isfinite(position[0]) || !std::isfinite(position[1]))
            std::abort();
    }
    return 0;
}
