#pragma once

#include <QByteArray>
#include <QString>

// The copy sent in place of a still when the upload is not in original
// quality: a JPEG whose longer side is at most 2048 pixels (never enlarged),
// at quality 85 of 100, turned upright, carrying the original's capture
// metadata with orientation 1. The pixels come from `decodeStill`, reduced
// by the decoder as far as the longer side allows.
class ShrunkJpeg {
public:
    static constexpr int longSide = 2048;
    static constexpr int quality = 85;

    // Throws SendPrepError naming `fileName`: unreadable when the file is no
    // still that can be decoded, notShrunk when its pixels cannot be reduced
    // or encoded.
    static QByteArray make(const QByteArray &path, const QString &fileName);
};
