/*
 * Labels a video match with its length; pictures get none.
 */
#include "search/mac_match.h"

#include "model/duration_label.h"

std::optional<QString> MacMatch::durationLabel() const
{
    if (!item->isVideo)
        return std::nullopt;
    return videoDurationLabel(item->duration);
}
