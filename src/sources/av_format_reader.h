#pragma once

#include "sources/video_metadata.h"

#include <QIODevice>

#include <optional>

// Reads container metadata of the video kinds the box reader does not cover
// (AVI) through FFmpeg's libavformat, fed from the device so that every read
// and its failure stay ours. It opens the container's header; only a
// container that states no duration there is probed further, within a small
// byte budget and a time limit.
class AvFormatReader {
public:
    static std::optional<VideoMetadata> read(QIODevice &device);
};
