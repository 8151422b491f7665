#pragma once

#include "model/matched_photo.h"

#include <QList>
#include <QString>

// One capture day of the partial matches: its key ("yyyy-MM-dd"), heading
// ("Fri 5 Jan", from its first item) and items in the scanner's order.
struct PartialDay {
    QString id;
    QString label;
    QList<MatchedPhoto> photos;
};

// Groups items by capture day in the event zone (AppCalendar), so a picture
// taken late in the evening in New York stays on that evening's day whatever
// the computer's zone. Days come in the order of their first item; nothing is
// sorted.
QList<PartialDay> partialDays(const QList<MatchedPhoto> &photos);
