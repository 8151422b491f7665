#pragma once

#include <QString>

// The part of a Photos-library asset that matched items carry: its stable
// local identifier and, for a video, its duration in seconds.
struct PhotoAsset {
    QString localIdentifier;
    double duration = 0;
};
