#pragma once

#include "support/media_fixtures.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

// Stills made in the test, for the decoders of the copies sent in place of
// originals.
namespace StillFixtures {

// Red on the stored left half, blue on the right, so a turn shows.
QImage halves(int width, int height);
// A HEVC-coded HEIF of those halves with an EXIF block, made by libheif's
// encoder; empty when this libheif has none.
QByteArray heic(QSize size, const MediaFixtures::ExifTags &tags);
// An uncompressed linear DNG of those halves (16-bit RGB, made by Loomvale
// "Bench") whose image directory records `orientation`.
QByteArray linearDng(QSize size, int orientation);
// A 16-bit RGGB colour-filter DNG of those halves, laid out as camera RAWs
// are: one sample a pixel, developed by demosaicing.
QByteArray bayerDng(QSize size);

} // namespace StillFixtures
