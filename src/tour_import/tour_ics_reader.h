#pragma once

#include "tour_import/tour_import_row.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reads a calendar export (iCalendar): one show per event between
// "BEGIN:VEVENT" and "END:VEVENT", named by its SUMMARY and placed by its
// LOCATION ("venue, city, state"). Pure text processing; safe on any thread.
//
// Times are read in the event calendar's zone: a local time is taken as New
// York wall-clock time whatever zone its line names, and a UTC time ("Z")
// falls on its New York day, which for a late show in Europe is the day before.
namespace TourIcsReader {

struct Result {
    QList<TourImportRow> rows;    // in file order
    std::optional<QString> error; // the file as a whole was refused; no rows
    QStringList problems;         // one text per event without a readable start
};

// A DTSTART or DTEND line's instant, and whether it names a whole day.
struct DateValue {
    QDateTime instant;
    bool dateOnly = false;
};

Result parse(const QString &text);
std::optional<DateValue> parseDateLine(QStringView line);

} // namespace TourIcsReader
