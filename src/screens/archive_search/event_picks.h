#pragma once

#include "model/mac_event.h"

#include <QList>
#include <QSet>
#include <QString>

// Which events the archive screen offers and which start picked. Pure, so
// the picker card and its tests share them.
namespace EventPicks {

inline const QString undatedYear = QStringLiteral("Undated");

// "Undated" for an all-time event or one without a date, else its year in
// the event calendar.
QString yearKey(const MacEvent &event);
// 11 or more events whose year keys take at least two values.
bool usesYearGroups(const QList<MacEvent> &events);
// A list shown flat starts fully picked; one shown in year sections starts
// with nothing picked.
QSet<QString> defaultPicks(const QList<MacEvent> &events);
// The events of `events` that are picked, in list order; picks of events no
// longer in the list don't count.
QList<MacEvent> chosenEvents(const QList<MacEvent> &events, const QSet<QString> &picked);
// An invite record's events as the picker offers them: paused ones left out,
// newest first, equal dates in the record's order.
QList<MacEvent> offered(QList<MacEvent> events);

// "Search for matches", "Search for matches (1 event)", "… (3 events)".
QString searchButtonLabel(int chosenCount);
// Something is picked and there is somewhere to look: the picture library,
// switched on and readable, or a folder that is on and connected.
bool canSearch(int chosenCount, bool photosOn, bool libraryReadable, int activeFolderCount);
QString introduction(bool usesYearGroups);
// "2 picked" for a year header; empty when none of its events is picked.
QString pickedText(int picked);

} // namespace EventPicks
