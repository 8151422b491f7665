#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

// Desktop meanings of the phone toolkit's pasteboard, screen and device names.

class UIPasteboard {
public:
    static UIPasteboard &general();
    // Replaces the clipboard's content with the text.
    void setString(const QString &text);
};

class UIScreen {
public:
    static UIScreen &main();
    // The primary screen's geometry, or 1440×900 at the origin when there is none.
    QRect bounds() const;
    // Full-size photo requests multiply the bounds by this.
    qreal scale() const { return 3.0; }
};

namespace UIDevice {
// The running system's version as "major.minor.patch"; the patch is always written.
QString systemVersion();
// The same from a version text such as "12", "22.04" or "6.1.0-18-amd64".
QString versionTriple(const QString &versionText);
} // namespace UIDevice

// JPEG encoding of an image at a quality from 0 to 1; nothing for an empty image.
std::optional<QByteArray> jpegData(const QImage &image, double quality);
