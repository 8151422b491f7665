#pragma once

#include "media/exif_block_locator.h"

#include <QIODevice>

#include <optional>

// The EXIF of a PNG: an "eXIf" chunk, or the hex "raw profile" text that
// ImageMagick and older exiv2 write into a tEXt, zTXt or iTXt chunk. Only
// chunk headers are read on the way; the image data is skipped.
namespace PngExifChunks {

std::optional<ExifBlock> find(QIODevice &device);

} // namespace PngExifChunks
