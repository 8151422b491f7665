#pragma once

#include <QtGlobal>

// No camera sensor comes near this many pixels; a header that claims more is
// damaged or made to exhaust memory, and the still is not decoded.
constexpr qint64 largestStillPixels = 400'000'000;

constexpr bool fitsStillLimit(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width * height <= largestStillPixels;
}
