#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// How a decoded picture meets its frame: cropped to fill it (tiles) or
// whole inside it (the preview).
enum class ThumbnailFit { fill, fit };

// Decodes a still at about `pixels`, upright, reading no more detail than
// needed (JPEG decodes at a reduced scale); a video gives its frame at half a
// second. With `fill` the result is exactly `pixels`, centred and cropped.
// Null when the file can't be read as a still or a video. The file is named by
// its path as the file system spells it.
QImage decodeThumbnail(const QByteArray &path, QSize pixels, ThumbnailFit fit);
