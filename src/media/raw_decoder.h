#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// The one door to LibRaw. The developed image comes out upright (LibRaw
// applies the camera's recorded rotation), so the EXIF orientation must not
// be applied again.
class RawDecoder {
public:
    // Files are named by their paths as the file system spells them.
    // Developed with the camera's white balance, at half size when half still
    // reaches `longSide` on the longer side (much faster, and the copy is
    // reduced further anyway). Absent when it claims more pixels than any
    // camera makes.
    static std::optional<QImage> decode(const QByteArray &path, int longSide);
    // The developed image's size at full scale, upright; read from the header.
    static std::optional<QSize> size(const QByteArray &path);
};
