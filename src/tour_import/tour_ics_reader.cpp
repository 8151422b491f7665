/*
 * Turns calendar text into import rows by cutting and scanning strings, keeping no state between
 * calls. parse joins folded lines, cuts the text at each event opening and walks each piece line
 * by line, sending date lines to parseDateLine and text lines to icsTextValue. icsEndDate then
 * weighs the end against the start, and the location is split into venue and city. Trouble with
 * one event adds a problem and reading goes on, while a broken file limit drops the rows gathered
 * so far and returns only an error.
 */
#include "tour_import/tour_ics_reader.h"

#include "model/app_calendar.h"
#include "platform/horizontal_trim.h"
#include "tour_import/tour_file_limits.h"

#include <QTimeZone>

namespace {

// "\r\n" counts as two breaks here. The empty line between them matches no property in parse, so
// it does no harm.
bool icsIsLineBreak(QChar c)
{
    const char16_t code = c.unicode();
    return code == u'\n' || code == u'\r' || code == 0x0B || code == 0x0C || code == 0x85 || code == 0x2028
        || code == 0x2029;
}

// The text after the first ':' with the escapes a calendar writes in names
// and places undone.
QString icsTextValue(QStringView line)
{
    // The first colon ends the property name, so later ones stay in the text: "SUMMARY:Live: Part
    // 2" gives "Live: Part 2".
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return {};
    QString value = line.mid(colon + 1).toString();
    value.replace(QLatin1String("\\,"), QLatin1String(","));
    value.replace(QLatin1String("\\n"), QLatin1String(" "));
    value.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return trimmedHorizontal(value);
}

// Digits only, exactly `count` of them, as one number.
std::optional<int> icsDigits(QStringView text, qsizetype from, qsizetype count)
{
    // Text that is too short gives nothing instead of reading past its end, so callers may pass a
    // value of any length.
    if (from + count > text.size())
        return std::nullopt;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        // Only ASCII digits pass; digits of other scripts and signs make the whole number
        // unreadable.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// Looks at the first eight characters only and ignores what follows, so parseDateLine has to check
// the length. Numbers that form no real day, such as 20240230, give nothing.
std::optional<QDate> icsDate(QStringView text)
{
    const auto year = icsDigits(text, 0, 4);
    const auto month = icsDigits(text, 4, 2);
    const auto day = icsDigits(text, 6, 2);
    if (!year || !month || !day)
        return std::nullopt;
    const QDate date(*year, *month, *day);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// "HHmmss" of a "yyyyMMdd'T'HHmmss" value.
std::optional<QTime> icsTime(QStringView text)
{
    // The size test comes first so that at(8) stays in range; icsDigits checks the rest.
    if (text.size() < 9 || text.at(8) != u'T')
        return std::nullopt;
    const auto hour = icsDigits(text, 9, 2);
    const auto minute = icsDigits(text, 11, 2);
    const auto second = icsDigits(text, 13, 2);
    if (!hour || !minute || !second)
        return std::nullopt;
    const QTime time(*hour, *minute, *second);
    return time.isValid() ? std::optional(time) : std::nullopt;
}

// Events are numbered from 1 in file order, counting those that gave no row.
QString icsProblem(int eventNumber, const QString &reason)
{
    return QStringLiteral("Event %1: %2").arg(eventNumber).arg(reason);
}

// The last day a show covers, when that is not its first. A date-only end
// is the day after the last one (the calendar's exclusive end); a timed end
// is the show's own last moment.
std::optional<QDateTime> icsEndDate(const QDateTime &start, const std::optional<TourIcsReader::DateValue> &end)
{
    if (!end)
        return std::nullopt;
    const AppCalendar &calendar = appCalendar();
    const QDate firstDay = calendar.day(start);
    // With a start on 10 June, a date-only end of 13 June gives 12 June. An end of 11 June gives
    // 10 June, which is not later than the first day, so no end date is set.
    if (end->dateOnly) {
        const QDate lastDay = calendar.day(end->instant).addDays(-1);
        if (lastDay > firstDay)
            return QDateTime(lastDay, QTime(0, 0), calendar.timeZone);
        return std::nullopt;
    }
    if (end->instant > start && calendar.day(end->instant) != firstDay)
        return end->instant;
    return std::nullopt;
}

} // namespace

std::optional<TourIcsReader::DateValue> TourIcsReader::parseDateLine(QStringView line)
{
    // The last colon is used because the value of a date line holds none, whatever stands before
    // it: "DTSTART;TZID=Europe/Paris:20240612T200000" leaves "20240612T200000".
    const qsizetype colon = line.lastIndexOf(u':');
    const QString value = trimmedHorizontal(colon < 0 ? line : line.mid(colon + 1));
    const std::optional<QDate> date = icsDate(value);
    if (!date)
        return std::nullopt;
    // The exact length picks the form: 16 characters with "Z", 15 without, 8 for a bare date.
    // Other lengths, or an unreadable time, end in the final nullopt.
    if (value.size() == 16 && value.endsWith(u'Z')) {
        if (const std::optional<QTime> time = icsTime(value))
            return DateValue{QDateTime(*date, *time, QTimeZone::utc()), false};
    }
    if (value.size() == 15) {
        if (const std::optional<QTime> time = icsTime(value))
            return DateValue{QDateTime(*date, *time, appCalendar().timeZone), false};
    }
    if (value.size() == 8)
        return DateValue{QDateTime(*date, QTime(0, 0), appCalendar().timeZone), true};
    return std::nullopt;
}

TourIcsReader::Result TourIcsReader::parse(const QString &text)
{
    QString unfolded = text;
    // Joining must come before the lines are scanned. The "\r\n" forms go first, because removing
    // "\n " first would leave a lone "\r" that still splits the line.
    for (const char *fold : {"\r\n ", "\r\n\t", "\n ", "\n\t"})
        unfolded.remove(QLatin1String(fold));

    // Piece 0 is whatever precedes the first event, so piece i is event i and the event count is
    // one less than the size.
    const QStringList pieces = unfolded.split(QStringLiteral("BEGIN:VEVENT"));
    Result result;
    if (pieces.size() < 2)
        return result;
    if (pieces.size() - 1 > TourFileLimits::maxShows)
        return {{}, TourFileLimits::tooManyShowsText, {}};

    // An event that opens before the one above it closed is nested, which no
    // calendar writes: both are reported rather than read as shows. Only the
    // file's last event may lack its end (a cut-off export still reads).
    bool previousOpen = false;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const int eventNumber = int(i);
        QStringView body = pieces.at(i);
        const qsizetype end = body.indexOf(QLatin1String("END:VEVENT"));
        if (end >= 0)
            body = body.left(end);
        // If event 1 of three lacks its end, holdsNext marks event 1, previousOpen marks event 2,
        // and event 3 is read normally.
        const bool holdsNext = end < 0 && i + 1 < pieces.size();
        const bool nested = previousOpen || holdsNext;
        previousOpen = end < 0;
        if (nested) {
            result.problems.append(icsProblem(eventNumber, QStringLiteral("an event inside another event")));
            continue;
        }

        std::optional<DateValue> start;
        std::optional<DateValue> finish;
        QString summary;
        QString location;
        qsizetype lineStart = 0;
        // The extra pass at body.size() treats the end of the body as a line break, so a last line
        // without one is still read.
        for (qsizetype at = 0; at <= body.size(); ++at) {
            if (at < body.size() && !icsIsLineBreak(body.at(at)))
                continue;
            const QStringView line = body.mid(lineStart, at - lineStart);
            lineStart = at + 1;
            if (line.startsWith(QLatin1String("DTSTART")))
                start = parseDateLine(line);
            else if (line.startsWith(QLatin1String("DTEND")))
                finish = parseDateLine(line);
            else if (line.startsWith(QLatin1String("SUMMARY")))
                summary = icsTextValue(line);
            else if (line.startsWith(QLatin1String("LOCATION")))
                location = icsTextValue(line);
        }
        // Checked before the start date, so an overlong event refuses the file even when it would
        // otherwise only be a problem.
        if (summary.size() > TourFileLimits::maxCellCharacters || location.size() > TourFileLimits::maxCellCharacters)
            return {{}, TourFileLimits::longEventText(eventNumber), {}};
        if (!start) {
            result.problems.append(icsProblem(eventNumber, QStringLiteral("no readable start date")));
            continue;
        }

        QStringList parts;
        // Splitting gives at least one part even for an empty location, so first() has something
        // to return. "Hall, Boston, MA" gives the venue "Hall" and the city "Boston, MA".
        for (const QString &part : location.split(u','))
            parts.append(trimmedHorizontal(part));
        TourImportRow row;
        row.eventName = summary;
        row.venue = parts.first();
        row.city = parts.mid(1).join(QStringLiteral(", "));
        row.date = start->instant;
        row.endDate = icsEndDate(start->instant, finish);
        result.rows.append(std::move(row));
    }
    return result;
}
