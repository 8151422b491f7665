#pragma once

#include "sources/video_metadata.h"

#include <optional>

// Reads container metadata of the video kinds the box reader does not cover
// (AVI, MPEG transport and program streams, …) through FFmpeg's libavformat.
// It opens the container's header; only a container that states no duration
// there is probed further, within a small byte budget and a time limit.
class AvFormatReader {
public:
    static std::optional<VideoMetadata> readFile(const QString &path);
};
