#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// How a list of events is ordered and folded into year sections. Pure: the
// list widget and its tests use the same functions.
namespace YearGrouping {

inline const QString undatedId = QStringLiteral("Undated");

// Lists shorter than this stay flat, however many years they span.
constexpr int minimumSectionedCount = 11;

struct Section {
    QString id;            // the year as plain digits ("2024"), or undatedId
    QList<int> positions;  // positions in the caller's list, in display order; never empty
    friend bool operator==(const Section &, const Section &) = default;
};

struct Grouping {
    QList<int> order;       // positions in the caller's list, in display order
    QList<Section> sections;
    bool sectioned = false; // shown as collapsible sections rather than flat
    friend bool operator==(const Grouping &, const Grouping &) = default;
};

// Newest first; equal dates and undated entries (an invalid date) keep the
// caller's order; undated last. Years are reckoned in the event calendar, so
// 02:00 UTC on 1 January 2024 is in 2023. Sections appear in display order
// with "Undated" last, and the list is sectioned only when it has at least
// minimumSectionedCount entries in at least two sections.
Grouping group(const QList<QDateTime> &dates);

// "1 event", "12 events": the count shown in a section header.
QString countText(int count, const QString &noun);

} // namespace YearGrouping
