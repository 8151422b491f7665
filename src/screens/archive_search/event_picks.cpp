/*
 * Holds the rules for offering, grouping and picking events, with no state of its own. `yearKey`
 * decides whether a list is grouped, and that in turn decides whether it starts fully picked or
 * with nothing picked.
 */
#include "screens/archive_search/event_picks.h"

#include "model/app_calendar.h"
#include "platform/counted_text.h"

#include <algorithm>

namespace EventPicks {

QString yearKey(const MacEvent &event)
{
    // The all-time flag wins over a date: an all-time event dated 2019 is still "Undated".
    if (event.allTime || !event.date || !event.date->isValid())
        return undatedYear;
    return QString::number(appCalendar().year(*event.date));
}

bool usesYearGroups(const QList<MacEvent> &events)
{
    if (events.size() < 11)
        return false;
    // The size check above ensures there is a first event. One key that differs from it proves two
    // values: ten 2019 events and one undated are grouped.
    const QString first = yearKey(events.first());
    return std::any_of(events.begin(), events.end(), [&](const MacEvent &e) { return yearKey(e) != first; });
}

QSet<QString> defaultPicks(const QList<MacEvent> &events)
{
    if (usesYearGroups(events))
        return {};
    QSet<QString> picked;
    for (const MacEvent &event : events)
        picked.insert(event.id);
    return picked;
}

QList<MacEvent> chosenEvents(const QList<MacEvent> &events, const QSet<QString> &picked)
{
    QList<MacEvent> chosen;
    // Walks the list because a set has no order to keep.
    for (const MacEvent &event : events) {
        if (picked.contains(event.id))
            chosen.append(event);
    }
    return chosen;
}

QList<MacEvent> offered(QList<MacEvent> events)
{
    events.removeIf([](const MacEvent &e) { return e.paused; });
    // A plain sort could shuffle events that compare equal.
    std::stable_sort(events.begin(), events.end(), MacEvent::newestFirst);
    return events;
}

QString searchButtonLabel(int chosenCount)
{
    if (chosenCount == 0)
        return QStringLiteral("Search for matches");
    return QStringLiteral("Search for matches (%1)")
        .arg(countedText(chosenCount, QStringLiteral("event"), QStringLiteral("events")));
}

bool canSearch(int chosenCount, bool photosOn, bool libraryReadable, int activeFolderCount)
{
    // A folder is enough by itself: with two events chosen, an unreadable library and one active
    // folder, searching is possible.
    return chosenCount >= 1 && ((photosOn && libraryReadable) || activeFolderCount > 0);
}

QString introduction(bool usesYearGroups)
{
    return usesYearGroups ? QStringLiteral("Open a year and pick the shows you were at, or take a whole year at once. "
                                           "Scanning fewer events is much faster.")
                          : QStringLiteral("Select which events you attended, then search this computer for "
                                           "their photos.");
}

QString pickedText(int picked)
{
    return picked < 1 ? QString() : QStringLiteral("%1 picked").arg(picked);
}

} // namespace EventPicks
