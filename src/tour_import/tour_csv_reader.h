#pragma once

#include "tour_import/tour_import_row.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reads a spreadsheet saved as CSV: a header row whose cells name the columns
// (each column known by several names) and one show per further line. Pure
// text processing; safe on any thread.
namespace TourCsvReader {

struct Column {
    QStringList aliases; // lower case, in order of preference
    bool required = false;
};
extern const Column date, venue, city, state, name, endDate, time, endTime, latitude, longitude, radius;

// One line of the text, quotes respected, with the number of the file line
// it starts on (from 1).
struct Line {
    QString text;
    int lineNumber = 0;
};

struct Result {
    QList<TourImportRow> rows;   // in file order
    std::optional<QString> error; // the file as a whole was refused; no rows
    QStringList problems;        // one text per unreadable data line, in file order
};

Result parse(const QString &text);

// The non-blank lines; a line break inside quotes stays in its line, a lone
// CR outside quotes is dropped.
QList<Line> splitLines(const QString &text);
// The cells of a line, quote characters removed, each trimmed.
QStringList splitFields(const QString &line);
// The position of the first header cell equal to the first alias any cell has.
std::optional<int> findColumn(const QStringList &aliases, const QStringList &header);
// Midnight in the event calendar of the day the cell names.
std::optional<QDateTime> parseDate(const QString &cell);
// Minutes after midnight.
std::optional<int> parseTimeOfDay(const QString &cell);

} // namespace TourCsvReader
