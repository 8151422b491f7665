#pragma once

#include "media/av_device_input.h"
#include "platform/clock.h"
#include "media/video_metadata.h"

#include <QIODevice>

#include <optional>

// Reads container metadata of the video kinds the box reader does not cover
// (AVI) through FFmpeg's libavformat, fed from the device so that every read
// and its failure stay ours. It opens the container's header; only a
// container that states no duration there is probed further, and no decoder
// is opened for it. A file gets at most `limits`: one that spends them gives
// nothing, so a hostile video can't hold a scan lane.
class AvFormatReader {
public:
    static constexpr AvInputLimits limits{.time = std::chrono::seconds(10), .bytes = qint64(64) << 20};

    static std::optional<VideoMetadata> read(QIODevice &device, const Clock &clock = SystemClock::instance(),
                                             AvInputLimits bounds = limits);
};
