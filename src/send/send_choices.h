#pragma once

#include "model/matched_photo.h"
#include "search/mac_match.h"
#include "send/mac_send_prep.h"
#include "send/send_shows.h"
#include "sources/mac_folder_source.h"

#include <QList>

// How chosen matches become what send preparation reads, and what it read
// becomes the upload's items.
namespace SendChoices {

// Each item once, at its match with the earliest-dated event (an undated
// event before every dated one; equal dates keep the chosen order): one file
// is read, hashed and sent once, and a picture ticked for two events goes to
// the earlier, whatever order the events were offered in. The result is in
// that event order, which also decides the same-shot winner.
QList<MacMatch> earliestEventPerItem(const QList<MacMatch> &chosen);

// Kilometres from the item's place to its event's centre (also for an event
// with an area) by the great circle; 0 when the item has no place.
double distanceToEventKm(const MacMatch &match);

// A file with the folder or drive it lies in and the place and duration the
// search found; a picture-library item as it is.
SendChoice choiceFor(const MacMatch &match, const QList<MacFolderSource> &folders);

// The upload's item: ticked, partial as its match was, with the event record
// `shows` gives for the match's event and its distance from that event.
MatchedPhoto photoFor(const MacMatch &match, const PreparedChoice &prepared, const SendShows &shows);

} // namespace SendChoices
