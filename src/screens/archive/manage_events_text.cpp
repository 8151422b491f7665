/*
 * Builds the wording of the event sheet and its remove questions, and turns an archive event into
 * a row for the year-grouped list. Each function works from its arguments alone and keeps no
 * state.
 */
#include "screens/archive/manage_events_text.h"

namespace ManageEventsText {

QString headerTitle(const QString &archiveName)
{
    return QStringLiteral("Events in “") + archiveName + QStringLiteral("”");
}

QString manageEventsLabel(bool hasEvents)
{
    return hasEvents ? QStringLiteral("Manage Events") : QStringLiteral("Add Events to Archive");
}

QString addLabel(bool hasEvents)
{
    return hasEvents ? QStringLiteral("Add Another Event") : QStringLiteral("Add an Event");
}

QString removeMessage(const ArchiveEvent &event)
{
    return QStringLiteral("Remove “") + event.displayName()
        + QStringLiteral("” from this archive? Photos already uploaded for it stay where they are.");
}

QString detailRemoveMessage(const ArchiveEvent &event)
{
    return QStringLiteral("Remove \"") + event.displayName()
        + QStringLiteral("\" from this archive? This only removes it from the archive — it stays in Your Events if it "
                         "exists there.");
}

YearListRow eventRow(const ArchiveEvent &event)
{
    YearListRow row;
    row.id = event.id.toString(QUuid::WithoutBraces);
    const bool named = !event.eventName.isEmpty();
    // An unnamed event at "Red Hall" gets that venue as its title and an empty venue, so the venue
    // isn't shown twice.
    row.title = named ? event.eventName : event.venue;
    row.venue = named ? event.venue : QString();
    row.detail = event.dateText();
    // An unset pause flag counts as not paused.
    if (event.submissionsPaused.value_or(false))
        row.detail += QStringLiteral(" · paused");
    // An all-time event leaves the row's date unset; its date text is still in the detail.
    if (!event.allTime)
        row.date = event.date;
    return row;
}

} // namespace ManageEventsText
