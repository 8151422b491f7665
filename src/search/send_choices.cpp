/*
 * Carries chosen matches into send preparation and its results back out as upload items.
 * firstPerItem drops repeats, choiceFor builds the read request, and photoFor joins a match with
 * what was prepared. Matches must point to an item, and for photoFor to an event too, as both are
 * dereferenced unchecked.
 */
#include "search/send_choices.h"

#include "search/library_photo_asset.h"
#include "search/source_label.h"

#include <QFile>
#include <QSet>

namespace SendChoices {

QList<MacMatch> firstPerItem(const QList<MacMatch> &chosen)
{
    QList<MacMatch> items;
    QSet<QString> seen;
    for (const MacMatch &match : chosen) {
        // Items are told apart by key and keep their order: keys A, B, A leave the first A and B.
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
    // Without a file there is no read request, and the choice carries just the key.
    if (!item.file)
        return {item.key, std::nullopt};
    FileSourceReader::Request request;
    request.path = QFile::decodeName(*item.file);
    request.sourceLabel = sourceLabelFor(request.path, folders);
    request.latitude = item.lat;
    request.longitude = item.lon;
    request.duration = item.duration;
    return {item.key, request};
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
    photo.dateTaken = item.date;
    photo.isSelected = true;
    photo.isVideo = item.isVideo;
    photo.partial = match.partial;
    photo.partialReason = match.partialReason.value_or(QString());
    return photo;
}

} // namespace SendChoices
