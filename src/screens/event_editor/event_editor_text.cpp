/*
 * Pure rules between the event form and what is stored or shown; no function here keeps state. The
 * date path runs from DateFields through isBackwardRange() to eventTimes(), which builds each
 * clock time with composeDateAndTime(). The rest choose archive ids, judge search text and format
 * strings.
 */
#include "screens/event_editor/event_editor_text.h"

#include "model/app_calendar.h"

#include <QTextBoundaryFinder>
#include <QTimeZone>

namespace EventEditorText {

QString dateModeTitle(DateMode mode)
{
    switch (mode) {
    case DateMode::single:
        return QStringLiteral("Single Date");
    case DateMode::range:
        return QStringLiteral("Date Range");
    case DateMode::allTime:
        return QStringLiteral("All Time");
    }
    return {};
}

// The match is exact, case included, so rewording a title also changes which text is accepted
// here.
std::optional<DateMode> dateModeFromText(const QString &text)
{
    for (DateMode mode : allDateModes) {
        if (dateModeTitle(mode) == text)
            return mode;
    }
    return std::nullopt;
}

QDateTime composeDateAndTime(const QDateTime &day, const QDateTime &time)
{
    // A day of 5 June 14:20 and a time of 1 May 19:30:45 give 5 June 19:30:00 in the event zone.
    const QDate date = day.toLocalTime().date();
    const QTime clock = time.toLocalTime().time();
    const QDateTime composed(date, QTime(clock.hour(), clock.minute()), appCalendar().timeZone);
    return composed.isValid() ? composed : day;
}

QDateTime todayAt(const QDateTime &now, int hour, int minute)
{
    // A skipped time is moved past the gap; of two repeated ones the first is taken.
    const QDateTime today(now.toLocalTime().date(), QTime(hour, minute));
    return today.isValid() ? today : now;
}

bool isBackwardRange(const DateFields &fields)
{
    // Only whole days are compared, and strictly, so a range that starts and ends on the same day
    // is in order.
    return fields.mode == DateMode::range
        && appCalendar().day(fields.endDate) < appCalendar().day(fields.selectedDate);
}

std::optional<EventTimes> eventTimes(const DateFields &fields)
{
    if (isBackwardRange(fields))
        return std::nullopt;
    EventTimes times;
    times.date = fields.selectedDate;
    times.allTime = fields.mode == DateMode::allTime;
    if (fields.mode == DateMode::range)
        times.endDate = fields.endDate;
    // An all-time event matches every day at every hour; times left on from
    // another mode would quietly narrow it.
    if (!times.allTime) {
        if (fields.hasStartTime)
            times.startTime = composeDateAndTime(fields.selectedDate, fields.startTime);
        if (fields.hasEndTime)
            times.endTime = composeDateAndTime(fields.selectedDate, fields.endTime);
    }
    return times;
}

QList<QUuid> linkedArchiveIds(const QList<Archive> &allArchives, const QSet<QUuid> &selected,
                              const std::optional<QUuid> &owningArchiveId)
{
    QList<QUuid> ids;
    const auto known = [&](const QUuid &id) {
        return std::any_of(allArchives.begin(), allArchives.end(), [&](const Archive &a) { return a.id == id; });
    };
    if (owningArchiveId && known(*owningArchiveId))
        ids.append(*owningArchiveId);
    // Walking the list rather than the set gives a stable order, since QSet has none. With
    // archives A, B, C, owner B and selection {C, A}, the result is B, A, C.
    for (const Archive &archive : allArchives) {
        if (selected.contains(archive.id) && !ids.contains(archive.id))
            ids.append(archive.id);
    }
    return ids;
}

bool isSearchableVenueText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Counts graphemes, not QChars, so a letter with a combining accent is one character. " a "
    // trims to "a": the first step counts 1, the next returns -1, and the text is too short.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, trimmed);
    int count = 0;
    while (count < 2 && clusters.toNextBoundary() != -1)
        ++count;
    return count >= 2;
}

QString venueDisplayName(const std::optional<QString> &chosenName, const QString &venueName)
{
    if (chosenName && !chosenName->isEmpty())
        return *chosenName;
    return venueName;
}

QString coordinateText(double latitude, double longitude)
{
    // asprintf() writes a dot as the decimal point whatever the system language; 40.75054 becomes
    // 40.7505.
    return QString::asprintf("%.4f, %.4f", latitude, longitude);
}

QString areaSetsPlaceNote(const std::optional<QString> &areaLabel)
{
    const QString rest = QStringLiteral(" already sets where photos count — you don't need a venue. Add one only for "
                                        "a second spot, like an afterparty, and both will count.");
    return (areaLabel ? *areaLabel : QStringLiteral("Your match area")) + rest;
}

QString resultName(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

QString radiusText(double radiusKm)
{
    return QString::asprintf("%.1f km", radiusKm);
}

} // namespace EventEditorText
