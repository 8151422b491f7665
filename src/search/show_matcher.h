#pragma once

#include "model/area_payload.h"
#include "model/concert_show.h"
#include "model/matched_photo.h"
#include "platform/library_asset.h"
#include "search/event_rule.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QUuid>

// The phone-style scan's matcher of picture-library items against events
// (ConcertShow). The rules are the desktop search's (MacMatcher); the
// differences are what it reads and keeps: an event's area is the scan's own
// area for that event when it has one, else the event's stored area; every
// match keeps its distance (to the centre, or the area's; 0 for a partial
// without one); a full match starts selected, a partial one not.
namespace ShowMatcher {

struct Window {
    ConcertShow show;
    EventRule rule;
};

// One window per event with a readable date, in the events' order.
QList<Window> windows(const QList<ConcertShow> &shows, const QHash<QUuid, AreaPayload> &eventAreas);

// `captureDate` is the asset's creation date and `at` its capture moment.
QList<MatchedPhoto> match(const LibraryAsset &asset, const QList<Window> &windows, const QDateTime &captureDate,
                          CaptureMoment at);

} // namespace ShowMatcher
