#pragma once

#include "model/matched_photo.h"

#include <QList>
#include <QLocale>
#include <QString>

// One capture day of the partial matches: its key ("yyyy-MM-dd"), heading
// (the day of its first item in the locale's date format: "Fri, Jan 5, 2024"
// in American English, "Fri, 5 Jan 2024" in British) and items in the
// scanner's order.
struct PartialDay {
    QString id;
    QString label;
    QList<MatchedPhoto> photos;
};

// Groups items by capture day in the event zone (AppCalendar), so a picture
// taken late in the evening in New York stays on that evening's day whatever
// the computer's zone. Days come in the order of their first item; nothing is
// sorted.
QList<PartialDay> partialDays(const QList<MatchedPhoto> &photos, const QLocale &locale = QLocale());

// The locale's long date format with the weekday and the month shortened,
// so a heading fits a row and still reads in the user's order of day, month and year.
QString partialDayLabel(QDate day, const QLocale &locale);
