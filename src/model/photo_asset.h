#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The part of a Photos-library asset that matched items carry: its stable
// local identifier and, for a video, its duration in seconds; the original
// file that an upload sends or shrinks, and what the manifest says of it.
struct PhotoAsset {
    QString localIdentifier;
    double duration = 0;
    QByteArray originalPath; // as the file system spells it
    std::optional<QString> originalName;
    std::optional<double> latitude; // with longitude, or neither
    std::optional<double> longitude;
    std::optional<double> altitude;
    int pixelWidth = 0; // 0 when unknown
    int pixelHeight = 0;
};
