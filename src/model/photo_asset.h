#pragma once

#include <QByteArray>
#include <QString>

// The part of a Photos-library asset that matched items carry: its stable
// local identifier, for a video its duration in seconds, and the file the
// previews draw.
struct PhotoAsset {
    QString localIdentifier;
    double duration = 0;
    QByteArray path;
};
