#pragma once

#include "model/concert_show.h"
#include "model/duration_label.h"
#include "model/lv_file_source.h"
#include "model/photo_asset.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>

#include <optional>

// One candidate item (a Photos asset or a file) paired with the event it
// matched. Every item has an asset or a file. Equal, and hashed, by `id`
// alone: the item's key, "|" and the event identifier.
struct MatchedPhoto {
    QString id;
    std::optional<PhotoAsset> asset;
    ConcertShow show;
    double distanceKm = 0;
    QDateTime dateTaken;
    bool isSelected = false;
    bool isVideo = false;
    bool partial = false;
    QString partialReason; // "no_gps", "outside_area" or "too_far"
    std::optional<LVFileSource> file;

    // "m:ss" for a video (whole seconds, from the file when there is one);
    // absent for a photo or a duration without a label (videoDurationLabel).
    std::optional<QString> durationText() const
    {
        if (!isVideo)
            return std::nullopt;
        return videoDurationLabel(file ? file->duration : (asset ? asset->duration : 0.0));
    }

    friend bool operator==(const MatchedPhoto &a, const MatchedPhoto &b) { return a.id == b.id; }
};

inline size_t qHash(const MatchedPhoto &photo, size_t seed = 0)
{
    return qHash(photo.id, seed);
}
