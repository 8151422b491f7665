/*
 * Turns the races held on a course into events and drops those whose day is already taken.
 * raceDayShows reads each race's date through parseRaceDate and copies the place from the course
 * event; newRaceDays then compares by raceDayKey rather than by id, because raceDayShows gives
 * each event a fresh id. Nothing is kept between calls, and dates are composed and keyed through
 * appCalendar(), so both steps agree on which day an event falls.
 */
#include "screens/event_editor/event_race_days.h"

#include "model/app_calendar.h"

#include <QSet>

#include <algorithm>

namespace EventRaceDays {

namespace {

// The pieces of `text` between `separator`s that are whole decimal numbers;
// the empty ones and any other are dropped.
QList<int> wholeNumbers(const QString &text, QChar separator)
{
    QList<int> numbers;
    for (const QString &piece : text.split(separator, Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = piece.toInt(&ok);
        // toInt alone also accepts a sign or surrounding spaces, so the digit check is what
        // refuses "+5" or " 5"; a number too large for an int is dropped through ok.
        if (ok && std::all_of(piece.begin(), piece.end(), [](QChar c) { return c.isDigit(); }))
            numbers.append(number);
    }
    return numbers;
}

// Spaces and tabs only: a note's line breaks are its own.
QString trimmedName(const QString &name)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype first = 0;
    qsizetype last = name.size();
    while (first < last && blank(name.at(first)))
        ++first;
    while (last > first && blank(name.at(last - 1)))
        --last;
    return name.mid(first, last - first);
}

} // namespace

std::optional<QDateTime> parseRaceDate(const QString &date, const std::optional<QString> &time)
{
    // Empty pieces vanish before the count, so "2024--11-3" still reads as 3 November 2024, while
    // "2024-11-x" leaves two numbers and gives no date.
    const QList<int> day = wholeNumbers(date, u'-');
    if (day.size() != 3)
        return std::nullopt;
    const QDate calendarDay(day[0], day[1], day[2], appCalendar().calendar);
    if (!calendarDay.isValid())
        return std::nullopt;
    QTime clock(0, 0);
    if (time) {
        const QList<int> parts = wholeNumbers(*time, u':');
        // Further parts are ignored, so "8:05:30" becomes 8:05. Numbers out of range, as in
        // "25:00", make an invalid QTime, for which QDateTime uses midnight.
        if (parts.size() >= 2)
            clock = QTime(parts[0], parts[1]);
    }
    const QDateTime composed(calendarDay, clock, appCalendar().timeZone);
    if (!composed.isValid())
        return std::nullopt;
    return composed;
}

QList<ConcertShow> raceDayShows(const ConcertShow &course, const QString &base, const QString &courseLabel,
                                const QList<HeldRace> &races)
{
    QList<ConcertShow> shows;
    for (const HeldRace &race : races) {
        const std::optional<QDateTime> day = parseRaceDate(race.date);
        if (!day)
            continue;
        ConcertShow show;
        show.id = QUuid::createUuid();
        QString name = base + u' ' + race.season;
        if (!race.note.isEmpty())
            name += QStringLiteral(" — ") + race.note;
        show.eventName = trimmedName(name);
        show.venue = base;
        show.date = *day;
        // An empty time is skipped here because parseRaceDate would turn it into midnight, which
        // could not be told from a real 0:00.
        if (!race.start.isEmpty())
            show.startTime = parseRaceDate(race.date, race.start);
        if (!race.end.isEmpty())
            show.endTime = parseRaceDate(race.date, race.end);
        show.latitude = course.latitude;
        show.longitude = course.longitude;
        show.radiusKm = course.radiusKm;
        show.isEnabled = true;
        show.area = course.area;
        show.fromCourse = courseLabel;
        show.locked = true;
        shows.append(show);
    }
    return shows;
}

QString raceDayKey(const ConcertShow &show)
{
    const QDate day = appCalendar().day(show.date);
    return show.fromCourse.value_or(QString()) + u'|'
        + QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day());
}

QList<ConcertShow> newRaceDays(const QList<ConcertShow> &stored, const QList<ConcertShow> &candidates)
{
    QSet<QString> taken;
    for (const ConcertShow &show : stored)
        taken.insert(raceDayKey(show));
    QList<ConcertShow> added;
    for (const ConcertShow &candidate : candidates) {
        const QString key = raceDayKey(candidate);
        if (taken.contains(key))
            continue;
        // With the 9th stored and candidates of the same course on the 9th, 10th and 10th, only
        // the first of the 10th is added.
        taken.insert(key);
        added.append(candidate);
    }
    return added;
}

} // namespace EventRaceDays
