#pragma once

#include <QImage>

// The image turned and mirrored the way an EXIF orientation (1 to 8) says
// it is to be shown; any other value leaves it as it is.
QImage uprightImage(const QImage &image, int orientation);
