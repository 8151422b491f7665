#pragma once

#include "model/matched_photo.h"
#include "search/mac_match.h"
#include "search/mac_send_prep.h"
#include "search/send_shows.h"
#include "sources/mac_folder_source.h"

#include <QList>

// How chosen matches become what send preparation reads, and what it read
// becomes the upload's items.
namespace SendChoices {

// Each item once, at its first chosen match: one file is read, hashed and
// sent once, so a picture ticked for two events goes with the first.
QList<MacMatch> firstPerItem(const QList<MacMatch> &chosen);

// A file with the folder or drive it lies in and the place and duration the
// search found; a picture-library item as it is.
SendChoice choiceFor(const MacMatch &match, const QList<MacFolderSource> &folders);

// The upload's item: ticked, partial as its match was, with the event record
// `shows` gives for the match's event.
MatchedPhoto photoFor(const MacMatch &match, const PreparedChoice &prepared, const SendShows &shows);

} // namespace SendChoices
