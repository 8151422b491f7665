#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// What was sent for an item of the picture library: the file that actually
// went, described for the manifest.
struct LVAssetDetails {
    std::optional<QString> originalName; // the library item's own file name
    QString sentAs;                      // "original", "jpeg_2048" or "video_export"
    std::optional<qint64> sentBytes;
    std::optional<QString> sentSha256;   // lower-case hexadecimal
    std::optional<QString> cameraMake;
    std::optional<QString> cameraModel;
    std::optional<QString> originalDateText;

    // A library item's manifest entries; without details only its kind and
    // label, with them every detail that is known.
    static QJsonObject uploadMetadata(const std::optional<LVAssetDetails> &details);

    friend bool operator==(const LVAssetDetails &, const LVAssetDetails &) = default;
};
