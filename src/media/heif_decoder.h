#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>

#include <optional>

// The one door to libheif, for HEIC and AVIF stills. The primary image comes
// out upright: the rotation and mirroring the file records are applied by the
// decoder, so the EXIF orientation must not be applied again.
class HeifDecoder {
public:
    // Files are named by their paths as the file system spells them.
    // By the file's first bytes (its "ftyp" box), not its name.
    static bool isHeif(QByteArrayView head);
    static std::optional<QSize> primarySize(const QByteArray &path);
    // Absent when it claims more pixels than any camera makes.
    static std::optional<QImage> decodePrimary(const QByteArray &path);
};
