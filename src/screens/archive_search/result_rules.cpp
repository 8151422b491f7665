/*
 * Turns the search's flat list of matches into year texts and event groups, and words the counts
 * and reasons shown with them. eventYear() is the shared base: resultYears() lists what it returns
 * and eventGroups() compares the filter with it, so a year taken from the first always fits the
 * second. The functions keep no state between calls.
 */
#include "screens/archive_search/result_rules.h"

#include "model/app_calendar.h"
#include "platform/counted_text.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ResultRules {

QString eventYear(const MacEvent &event)
{
    // All-time is tested first, so such an event reads "Undated" even if it carries a valid date.
    if (event.allTime || !event.date || !event.date->isValid())
        return undatedYear;
    return QString::number(appCalendar().year(*event.date));
}

QStringList resultYears(const QList<MacMatch> &matches)
{
    // Matches of one event share its year: work each event out once.
    QHash<QString, QString> yearOfEvent;
    QStringList years;
    for (const MacMatch &match : matches) {
        if (yearOfEvent.contains(match.event->id))
            continue;
        const QString year = eventYear(*match.event);
        yearOfEvent.insert(match.event->id, year);
        // Different events can fall in one year, so the text is checked as well as the event id.
        if (!years.contains(year))
            years.append(year);
    }
    // Letters sort above digits, so 2023, "Undated" and 2024 come out as "Undated", 2024, 2023.
    std::sort(years.begin(), years.end(), std::greater<>());
    return years;
}

QList<EventGroup> eventGroups(const QList<MacMatch> &matches, const std::optional<QString> &yearFilter)
{
    // Holds positions in the list rather than pointers, because appending a group may move the
    // others in memory. Matches A1, B1, A2 give group A at 0 with A1 and A2, and group B at 1 with
    // B1.
    QHash<QString, qsizetype> groupOfEvent;
    // The filter's verdict is kept per event, so the year is worked out once however many matches
    // the event has.
    QHash<QString, bool> eventShown;
    QList<EventGroup> groups;
    for (const MacMatch &match : matches) {
        const QString &eventId = match.event->id;
        auto shown = eventShown.find(eventId);
        if (shown == eventShown.end())
            shown = eventShown.insert(eventId, !yearFilter || eventYear(*match.event) == *yearFilter);
        if (!*shown)
            continue;
        auto group = groupOfEvent.find(eventId);
        if (group == groupOfEvent.end()) {
            group = groupOfEvent.insert(eventId, groups.size());
            groups.append({*match.event, {}});
        }
        groups[*group].items.append(match);
    }
    const auto dateOf = [](const EventGroup &group) {
        return group.event.date && group.event.date->isValid() ? group.event.date->toMSecsSinceEpoch()
                                                                : std::numeric_limits<qint64>::min();
    };
    // Events with equal dates, and those without one, keep the order in which their first match
    // appeared.
    std::stable_sort(groups.begin(), groups.end(),
                     [&](const EventGroup &a, const EventGroup &b) { return dateOf(a) > dateOf(b); });
    return groups;
}

QString allYearsTitle(int years, int found, const QLocale &locale)
{
    return QStringLiteral("All %1 · %2 found")
        .arg(countedText(years, QStringLiteral("year"), QStringLiteral("years")), locale.toString(found));
}

QString durationText(double seconds)
{
    // Uses a point as the decimal mark in every locale, and the plural throughout: 1 reads "1.0
    // seconds".
    return QString::asprintf("%.1f seconds", seconds);
}

QString partialReasonText(const QList<MacMatch> &partials)
{
    const auto noLocation = std::count_if(partials.begin(), partials.end(), [](const MacMatch &match) {
        return match.partialReason == QStringLiteral("no_gps");
    });
    // Compared before the zero test, so an empty list gets this text too. With three partials of
    // which one is "no_gps", neither test holds and the combined clause is returned.
    if (noLocation == partials.size())
        return QStringLiteral("they carry no location at all");
    if (noLocation == 0)
        return QStringLiteral("the location they carry sits outside the event's area");
    return QStringLiteral("they carry no location at all, or the location they carry sits outside the event's area");
}

QString partialTitle(int count, bool expanded)
{
    const QString counted = countedText(count, QStringLiteral("partial match"), QStringLiteral("partial matches"));
    return expanded ? counted : QStringLiteral("Show ") + counted;
}

QString partialExplanation(const QList<MacMatch> &partials)
{
    return QStringLiteral("These were taken on the days of the event, during its hours. Only the place is in question — ")
        + partialReasonText(partials)
        + QStringLiteral(". Nothing here is sent unless you select it, and partial matches uploaded are flagged as such "
                         "to the Archive owner for final approval.");
}

QString noMatchesReason(bool hasPartials)
{
    if (hasPartials)
        return QStringLiteral("No photos or videos matched the selected events on location.");
    return QStringLiteral("No photos or videos matched the selected events. Matching uses the photo's date, time, and "
                          "location — if you were there but nothing matched, the event's search radius or time window "
                          "may be too tight (ask the archive owner).");
}

std::optional<QString> noMatchesHint(bool hasPartials)
{
    if (!hasPartials)
        return std::nullopt;
    return QStringLiteral("You may have location turned off for your photos. Click below to expand the partial matches "
                          "based on time and date, and choose which ones to share. The archivist will have to approve "
                          "your submission.");
}

std::optional<QString> partialBadgeText(const MacMatch &match)
{
    if (!match.partial)
        return std::nullopt;
    // Any reason other than "no_gps" counts as outside the area, as in partialReasonText().
    return match.partialReason == QStringLiteral("no_gps") ? QStringLiteral("no location")
                                                           : QStringLiteral("outside the area");
}

bool needsLargerThumbnail(double loadedSide, double side)
{
    // Measured against the loaded side, not the last shown one: loaded at 150, a tile of 190 keeps
    // its picture and one of 200 asks again. Shrinking never asks.
    return side > 1.3 * loadedSide;
}

double tileSideFrom(std::optional<double> stored)
{
    // NaN would pass through std::clamp unchanged, so values that aren't finite take the default
    // of 150 first. Finite ones are clamped: 20 becomes 90 and 1000 becomes 340.
    if (!stored || !std::isfinite(*stored))
        return defaultTileSize;
    return std::clamp(*stored, minimumTileSize, maximumTileSize);
}

} // namespace ResultRules
