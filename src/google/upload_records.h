#pragma once

#include "model/lv_asset_details.h"
#include "model/matched_photo.h"

#include <QString>

#include <optional>

// What the user chose to send: a copy whose longer side is 2048 pixels, or
// the full-resolution file.
enum class UploadQuality { high, original };

QString uploadQualityText(UploadQuality quality); // "high" or "original"
// Exactly those two texts; anything else is no value.
std::optional<UploadQuality> uploadQualityFromText(const QString &text);

// Who sends a file through an upload pass, and into which archive. Its
// presence sends a batch through the backend rather than straight to Drive.
struct PassUploadContext {
    QString inviteCode;
    QString contributorEmail;
    QString contributorUid;
};

// One file that reached Drive, uploaded or copied.
struct UploadedItem {
    MatchedPhoto photo;
    QString driveFileId;
    QString fileName; // its name in Drive
    // What was sent for a picture-library item; a file's facts stay in its `file`.
    std::optional<LVAssetDetails> details;
};
