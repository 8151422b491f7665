#pragma once

#include "media/exif_block_locator.h"

#include <QIODevice>
#include <QList>

// The EXIF of the ISO-box stills: the "Exif" item of a HEIF or AVIF file,
// found through its meta box (the item list iinf, the item locations iloc and
// the item data idat) in every form the location table allows, and the CMT
// boxes inside a Canon CR3's movie box.
namespace IsoExifBoxes {

QList<ExifBlock> find(QIODevice &device);

} // namespace IsoExifBoxes
