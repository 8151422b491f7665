#pragma once

#include <QByteArray>

// The JPEG with an APP1 segment holding `exifBlock` (a TIFF structure) put
// after its start marker and its JFIF segment, where readers look for it.
// Unchanged when the block is empty, too large for one segment, or the
// bytes do not start like a JPEG.
QByteArray jpegWithExif(const QByteArray &jpeg, const QByteArray &exifBlock);
