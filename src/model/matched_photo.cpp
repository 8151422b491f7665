/*
 * Gives a video's duration label, preferring the file's duration over the asset's.
 */
#include "model/matched_photo.h"

#include "model/duration_label.h"

std::optional<QString> MatchedPhoto::durationText() const
{
    if (!isVideo)
        return std::nullopt;
    return videoDurationLabel(file ? file->duration : (asset ? asset->duration : 0.0));
}
