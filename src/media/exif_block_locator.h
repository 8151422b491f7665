#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>

// One EXIF block of a still image: a TIFF structure, ready for the EXIF
// decoder, and what its first directory holds.
struct ExifBlock {
    enum class Root {
        Image,      // the image directory, pointing on to the EXIF and GPS ones
        ExifIfd,    // the EXIF directory itself (Canon CR3's CMT2)
        GpsIfd,     // the GPS directory itself (Canon CR3's CMT4)
    };
    QByteArray tiff;
    Root root = Root::Image;

    // No EXIF block a camera or an editor writes comes near this size.
    static constexpr qint64 largestSize = 16 * 1024 * 1024;
    // A container's EXIF payload: the TIFF structure, with or without the
    // "Exif\0\0" header that some writers put before it.
    static ExifBlock fromPayload(const QByteArray &payload, Root root = Root::Image);
};

// Finds where a still image keeps its EXIF, by the file's content, never its
// name: the APP1 segment of a JPEG (also inside a Fujifilm RAF), the TIFF
// directories of a TIFF-based RAW (DNG, CR2, NEF, ARW, ORF, RW2, …), a PNG
// "eXIf" chunk or raw-profile text, a WebP "EXIF" chunk, the Exif item of a
// HEIF or AVIF file (through its meta, iinf and iloc boxes), and the CMT
// boxes of a Canon CR3. It reads those bytes and the headers that lead to
// them, nothing else: no pixels, no XMP. Empty when the file holds none.
class ExifBlockLocator {
public:
    static QList<ExifBlock> locate(QIODevice &device);
};
