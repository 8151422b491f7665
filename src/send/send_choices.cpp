/*
 * Plain conversions on either side of send preparation, holding no state of their own. The chosen
 * matches are first reduced to one per item, each is then turned into a request that preparation
 * can read, and the prepared file is finally joined with its match and event record into the
 * upload's item. The item key ties a request back to its match.
 */
#include "send/send_choices.h"

#include "platform/geo_distance.h"
#include "platform/raw_path.h"
#include "search/library_photo_asset.h"
#include "search/source_label.h"

#include <QSet>

#include <algorithm>

namespace SendChoices {

QList<MacMatch> earliestEventPerItem(const QList<MacMatch> &chosen)
{
    QList<MacMatch> byEventDate = chosen;
    std::stable_sort(byEventDate.begin(), byEventDate.end(), [](const MacMatch &a, const MacMatch &b) {
        const std::optional<QDateTime> &x = a.event->date;
        const std::optional<QDateTime> &y = b.event->date;
        // An undated y is never later than anything, and an undated x comes before a dated y.
        // Dates 5 May, none, 3 May thus sort to none, 3 May, 5 May.
        return y && (!x || *x < *y);
    });
    QList<MacMatch> items;
    QSet<QString> seen;
    for (const MacMatch &match : std::as_const(byEventDate)) {
        // The list is already in event order, so the first match met for a key is the one to keep.
        if (!seen.contains(match.item->key)) {
            seen.insert(match.item->key);
            items.append(match);
        }
    }
    return items;
}

SendChoice choiceFor(const MacMatch &match, const QList<MacFolderSource> &folders)
{
    const MacItem &item = *match.item;
    // A choice without a request still carries its key, so the item isn't lost from the list.
    if (!item.file)
        return {item.key, std::nullopt};
    FileSourceReader::Request request;
    request.path = *item.file;
    request.sourceLabel = sourceLabelFor(RawPath::shown(request.path), folders);
    request.latitude = item.lat;
    request.longitude = item.lon;
    request.duration = item.duration;
    return {item.key, request};
}

double distanceToEventKm(const MacMatch &match)
{
    const MacItem &item = *match.item;
    // Must come before the dereferences below, as latitude and longitude are optional.
    if (!item.hasLocation())
        return 0;
    return GeoDistance::haversineKm(*item.lat, *item.lon, match.event->latitude, match.event->longitude);
}

MatchedPhoto photoFor(const MacMatch &match, const PreparedChoice &prepared, const SendShows &shows)
{
    const MacItem &item = *match.item;
    MatchedPhoto photo;
    photo.id = match.id;
    if (item.asset)
        photo.asset = libraryPhotoAsset(*item.asset);
    photo.file = prepared.file;
    photo.show = shows.showFor(*match.event);
    photo.distanceKm = distanceToEventKm(match);
    photo.dateTaken = item.date;
    photo.isSelected = true;
    photo.isVideo = item.isVideo;
    photo.partial = match.partial;
    photo.partialReason = match.partialReason.value_or(QString());
    return photo;
}

} // namespace SendChoices
