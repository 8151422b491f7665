/*
 * Turns events into windows, each a time span with a place rule, then tests one library item at a
 * time against the whole list. `windows` has to run first, because `match` takes its result and
 * reads each match back by its index in that same list. Full matches come out first, followed by
 * at most one partial.
 */
#include "search/show_matcher.h"

#include "platform/json_codec.h"
#include "search/library_photo_asset.h"

#include <cmath>

namespace ShowMatcher {

QList<Window> windows(const QList<ConcertShow> &shows, const QHash<QUuid, AreaPayload> &eventAreas)
{
    QList<Window> made;
    made.reserve(shows.size());
    for (const ConcertShow &show : shows) {
        const std::optional<TimeWindow> time = TimeWindow::of(show.date, show.endDate, show.allTime, show.startTime,
                                                              show.endTime);
        // An event without a valid date is left out, so a window's index can differ from its
        // event's index in `shows`.
        if (!time)
            continue;
        Window window{show, EventRule{*time, show.latitude, show.longitude, show.radiusKm, std::nullopt}};
        if (const auto own = eventAreas.constFind(show.id); own != eventAreas.cend())
            window.rule.area = MatchArea::fromPayload(*own);
        else if (show.area)
            window.rule.area = MatchArea::fromPayload(*show.area);
        made.append(std::move(window));
    }
    return made;
}

QList<MatchedPhoto> match(const LibraryAsset &asset, const QList<Window> &windows, const QDateTime &captureDate,
                          CaptureMoment at)
{
    std::optional<PlaceGeometry::Point> place;
    // NaN or infinite coordinates count as no location at all. The point takes longitude first:
    // latitude 52.5 and longitude 13.4 become {13.4, 52.5}.
    if (asset.location && std::isfinite(asset.location->latitude) && std::isfinite(asset.location->longitude))
        place = PlaceGeometry::Point{asset.location->longitude, asset.location->latitude};
    const RuleMatches found = matchRules(windows, at, place);

    const auto matched = [&](const ConcertShow &show, double km, bool partial, const QString &reason) {
        MatchedPhoto photo;
        // The event's id is part of the key, so one asset that matches two events gives two
        // entries with different ids.
        photo.id = asset.localIdentifier + u'|' + JsonCodec::uuidText(show.id);
        photo.asset = libraryPhotoAsset(asset);
        photo.show = show;
        photo.distanceKm = km;
        photo.dateTaken = captureDate;
        photo.isSelected = !partial;
        photo.isVideo = asset.isVideo();
        photo.partial = partial;
        photo.partialReason = reason;
        return photo;
    };
    QList<MatchedPhoto> photos;
    for (const RuleMatches::Full &full : found.full)
        photos.append(matched(windows[full.window].show, full.km, false, QString()));
    if (found.partial) {
        photos.append(matched(windows[found.partial->window].show, found.partial->km.value_or(0), true,
                              partialReasonText(found.partial->reason)));
    }
    return photos;
}

} // namespace ShowMatcher
