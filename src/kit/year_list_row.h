#pragma once

#include <QDateTime>
#include <QString>

// One entry of a year-grouped list, as a screen hands it over: the screen
// turns its own records (archive events, races) into these.
struct YearListRow {
    QString id;      // stable identity of the entry
    QString title;
    QString venue;
    QString detail;  // the screen's own text for the date or range
    QDateTime date;  // orders and groups the entry; invalid: undated
    bool selected = false;

    friend bool operator==(const YearListRow &, const YearListRow &) = default;
};
