#pragma once

#include "media/still_kind.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>

#include <optional>

// A still's pixels through the decoder its kind needs: TurboJPEG at a reduced
// DCT scale for JPEG, libheif for HEIC and AVIF, LibRaw for camera RAW files,
// Qt's image readers for anything else and for the JPEGs TurboJPEG can't turn
// into RGB (CMYK).
struct DecodedStill {
    QImage image;
    bool upright = false; // the decoder already applied the file's rotation
};

// `device` holds the still's bytes (a JPEG may come from memory); `path`
// names the file for the decoders that open it themselves. The image is
// reduced by the decoder only as far as its longer side still reaches
// `longSide`, so the caller scales the rest.
std::optional<DecodedStill> decodeStill(const QByteArray &path, StillKind kind, QIODevice &device, int longSide);
