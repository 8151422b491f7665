#pragma once

#include "kit/year_list_row.h"
#include "model/archive_event.h"

#include <QString>

// Texts and rules of the manage-events sheet and of event changes.
namespace ManageEventsText {

inline const QString title = QStringLiteral("Manage Events");
inline const QString done = QStringLiteral("Done");
inline const QString explanation = QStringLiteral(
    "These are the events contributors scan against. Edit one to fix its name, venue, date or radius. Changes save "
    "straight away.");
inline const QString eventsLabel = QStringLiteral("Events");
inline const QString noEvents = QStringLiteral("No Events Yet");
inline const QString noEventsHint = QStringLiteral(
    "Add one below, or import a tour from the archive screen. Events belong to the archive they were made in.");
inline const QString edit = QStringLiteral("Edit");
inline const QString remove = QStringLiteral("Remove");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString removeQuestion = QStringLiteral("Remove Event?");
inline const QString lockedLine = QStringLiteral("🔒 From the race course — view only");
inline const QString archiveGone =
    QStringLiteral("This archive is no longer on this computer, so the change wasn't kept.");
inline const QString eventGone =
    QStringLiteral("This event was removed from the archive meanwhile, so the change wasn't kept.");

// The detail screen's button that opens the sheet.
QString manageEventsLabel(bool hasEvents);
// "Events in “Summer Tour”".
QString headerTitle(const QString &archiveName);
// "Add Another Event" once the archive has events, else "Add an Event".
QString addLabel(bool hasEvents);
QString removeMessage(const ArchiveEvent &event);
// The detail screen's wording of the same question.
QString detailRemoveMessage(const ArchiveEvent &event);
// The row of the year-grouped list: the name (or the venue when unnamed),
// the venue, and the date text with " · paused" for a paused event.
YearListRow eventRow(const ArchiveEvent &event);

} // namespace ManageEventsText
