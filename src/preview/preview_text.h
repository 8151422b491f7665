#pragma once

#include "model/matched_photo.h"

#include <QLocale>
#include <QString>

#include <optional>

// The words of the full-screen preview's bars.
namespace PreviewText {

// "Night Run @ Hudson Yards", or the venue alone for an unnamed event.
QString title(const ConcertShow &show);
// "350m away" below 1 km, "12.3km away" from 1 km. An item whose place is
// missing or outside the area has no distance to tell (it is stored as 0), so
// it shows its reason instead of "0m away".
QString placeText(const MatchedPhoto &photo);
// The capture time of day in the event zone, like the day groups, in the
// locale's short time format, then the place: "8:30 PM • 350m away".
QString captionLine(const MatchedPhoto &photo, const QLocale &locale = QLocale());
// "Video: 1:15" for a video with a duration.
std::optional<QString> videoLine(const MatchedPhoto &photo);
QString counter(int index, int count);
QString selectionLabel(bool selected);

} // namespace PreviewText
