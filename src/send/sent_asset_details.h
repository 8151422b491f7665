#pragma once

#include "model/lv_asset_details.h"
#include "send/sendable_file.h"

#include <QString>

#include <optional>

// The details of what was sent for a picture-library item, whose original is
// a file here and goes the way of any file (`SendableFile`). The sent file is
// read once for its size, digest, camera and date text; those stay absent
// when it can't be read. A video always counts as "video_export".
LVAssetDetails sentAssetDetails(const std::optional<QString> &originalName, bool isVideo, const SendableFile &sent);
