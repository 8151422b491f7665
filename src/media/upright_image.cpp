#include "media/upright_image.h"

#include <QTransform>

namespace {
QImage turnedClockwise(const QImage &image, int degrees)
{
    return image.transformed(QTransform().rotate(degrees));
}
} // namespace

QImage uprightImage(const QImage &image, int orientation)
{
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.mirrored(true, true);
    case 4:
        return image.mirrored(false, true);
    case 5: // transposed: rows become columns
        return turnedClockwise(image.mirrored(false, true), 90);
    case 6:
        return turnedClockwise(image, 90);
    case 7: // transversed
        return turnedClockwise(image.mirrored(true, false), 90);
    case 8:
        return turnedClockwise(image, 270);
    default:
        return image;
    }
}
