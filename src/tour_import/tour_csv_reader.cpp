#include "tour_import/tour_csv_reader.h"

#include "model/app_calendar.h"
#include "platform/horizontal_trim.h"
#include "tour_import/tour_file_limits.h"

#include <QDate>
#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace TourCsvReader {

const Column date{{QStringLiteral("date"), QStringLiteral("show date"), QStringLiteral("event date"),
                   QStringLiteral("start date"), QStringLiteral("start")},
                  true};
const Column venue{{QStringLiteral("venue"), QStringLiteral("venue name"), QStringLiteral("location"),
                    QStringLiteral("place")},
                   true};
const Column city{{QStringLiteral("city"), QStringLiteral("town"), QStringLiteral("market")}};
const Column state{{QStringLiteral("state"), QStringLiteral("st"), QStringLiteral("region"),
                    QStringLiteral("province"), QStringLiteral("country")}};
const Column name{{QStringLiteral("event"), QStringLiteral("event name"), QStringLiteral("tour"),
                   QStringLiteral("tour name"), QStringLiteral("show"), QStringLiteral("band"),
                   QStringLiteral("artist"), QStringLiteral("title"), QStringLiteral("name")}};
const Column endDate{{QStringLiteral("end date"), QStringLiteral("enddate"), QStringLiteral("end")}};
const Column time{{QStringLiteral("time"), QStringLiteral("start time"), QStringLiteral("showtime"),
                   QStringLiteral("show time"), QStringLiteral("doors")}};
const Column endTime{{QStringLiteral("end time"), QStringLiteral("endtime"), QStringLiteral("curfew")}};
const Column latitude{{QStringLiteral("latitude"), QStringLiteral("lat")}};
const Column longitude{{QStringLiteral("longitude"), QStringLiteral("lon"), QStringLiteral("lng"),
                        QStringLiteral("long")}};
const Column radius{{QStringLiteral("radius (km)"), QStringLiteral("radius km"), QStringLiteral("radiuskm"),
                     QStringLiteral("radius")}};

} // namespace TourCsvReader

namespace {

const QString csvNeedsRowsText = QStringLiteral("That CSV needs a header row plus at least one show.");
const QString csvNoDateText =
    QStringLiteral("Couldn't find a Date column. Expected header columns: Date, Venue, City.");
const QString csvNoVenueText =
    QStringLiteral("Couldn't find a Venue column. Expected header columns: Date, Venue, City.");

// English month names, full or three letters, in any case; 0 when unknown.
int csvMonthNumber(QStringView word)
{
    static const char *const months[] = {"january", "february", "march",     "april",   "may",      "june",
                                         "july",    "august",   "september", "october", "november", "december"};
    const QString lower = word.toString().toLower();
    for (int i = 0; i < 12; ++i) {
        const QLatin1String full(months[i]);
        if (lower == full || lower == full.left(3))
            return i + 1;
    }
    return 0;
}

// A two-digit year in the century window a date formatter uses: up to 20
// years ahead of today, otherwise in the century before.
int csvFullYear(int twoDigits)
{
    const int year = 2000 + twoDigits;
    return year > QDate::currentDate().year() + 20 ? year - 100 : year;
}

struct CsvDatePattern {
    QRegularExpression expression;
    int yearGroup, monthGroup, dayGroup;
    bool twoDigitYear = false;
    bool monthName = false;
};

// The date forms a spreadsheet writes, in the order they are tried.
const std::vector<CsvDatePattern> &csvDatePatterns()
{
    static const std::vector<CsvDatePattern> patterns = [] {
        const auto whole = [](const char *pattern) {
            return QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption);
        };
        return std::vector<CsvDatePattern>{
            {whole(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)"), 1, 2, 3},            // 2024-05-01
            {whole(R"(^(\d{1,2})/(\d{1,2})/(\d{4})$)"), 3, 1, 2},            // 5/1/2024, 05/01/2024
            {whole(R"(^(\d{1,2})/(\d{1,2})/(\d{2})$)"), 3, 1, 2, true},      // 5/1/24
            {whole(R"(^([a-z]{3,9}) (\d{1,2}), (\d{4})$)"), 3, 1, 2, false, true}, // May 1, 2024
            {whole(R"(^(\d{1,2}) ([a-z]{3,9}) (\d{4})$)"), 3, 2, 1, false, true},  // 1 May 2024
            {whole(R"(^(\d{4})/(\d{1,2})/(\d{1,2})$)"), 1, 2, 3},            // 2024/05/01
            {whole(R"(^(\d{1,2})\.(\d{1,2})\.(\d{4})$)"), 3, 2, 1},          // 01.05.2024
        };
    }();
    return patterns;
}

struct CsvTimePattern {
    QRegularExpression expression;
    bool twelveHour;
};

// "7:30 PM", "8 PM", "730 PM", "19:30", in that order; the text is upper case.
const std::vector<CsvTimePattern> &csvTimePatterns()
{
    static const std::vector<CsvTimePattern> patterns{
        {QRegularExpression(QStringLiteral(R"(^(\d{1,2}):(\d{2}) ?(AM|PM)$)")), true},
        {QRegularExpression(QStringLiteral(R"(^(\d{1,2})() ?(AM|PM)$)")), true},
        {QRegularExpression(QStringLiteral(R"(^(\d{1,2})(\d{2}) ?(AM|PM)$)")), true},
        {QRegularExpression(QStringLiteral(R"(^(\d{1,2}):(\d{2})()$)")), false},
    };
    return patterns;
}

// The whole text as one number with a point for the decimals, whatever the
// user's locale writes (the C library's own reading follows the locale the
// application runs in, where "40.7" may stop at the point).
std::optional<double> csvNumber(const QString &text)
{
    QByteArray latin = text.toLatin1();
    if (latin.startsWith('+')) // a sign the reader below takes only as a minus
        latin.remove(0, 1);
    double value = 0;
    const char *end = latin.constData() + latin.size();
    const auto [stop, error] = std::from_chars(latin.constData(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString csvCell(const QStringList &cells, std::optional<int> column)
{
    return column && *column < cells.size() ? cells.at(*column) : QString();
}

QString csvProblem(int lineNumber, const QString &reason)
{
    return QStringLiteral("Line %1: %2").arg(lineNumber).arg(reason);
}

} // namespace

QList<TourCsvReader::Line> TourCsvReader::splitLines(const QString &text)
{
    QList<Line> lines;
    QString current;
    int lineNumber = 1;
    int currentStart = 1;
    bool inQuotes = false;
    const auto finish = [&] {
        if (!trimmedHorizontal(current).isEmpty())
            lines.append({current, currentStart});
        current.clear();
    };
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            inQuotes = !inQuotes;
            current.append(c);
        } else if (c == u'\n' || (c == u'\r' && i + 1 < length && text.at(i + 1) == u'\n')) {
            if (c == u'\r')
                ++i;
            ++lineNumber;
            if (inQuotes) {
                current.append(u'\n');
            } else {
                finish();
                currentStart = lineNumber;
            }
        } else if (c == u'\r') {
            if (inQuotes)
                current.append(c);
        } else {
            current.append(c);
        }
    }
    finish();
    return lines;
}

QStringList TourCsvReader::splitFields(const QString &line)
{
    QStringList cells;
    QString current;
    bool inQuotes = false;
    for (const QChar c : line) {
        if (c == u'"')
            inQuotes = !inQuotes;
        else if (c == u',' && !inQuotes)
            cells.append(trimmedHorizontal(std::exchange(current, QString())));
        else
            current.append(c);
    }
    cells.append(trimmedHorizontal(current));
    return cells;
}

std::optional<int> TourCsvReader::findColumn(const QStringList &aliases, const QStringList &header)
{
    for (const QString &alias : aliases) {
        const qsizetype position = header.indexOf(alias);
        if (position >= 0)
            return int(position);
    }
    return std::nullopt;
}

std::optional<QDateTime> TourCsvReader::parseDate(const QString &cell)
{
    const QString text = trimmedHorizontal(cell);
    if (text.isEmpty())
        return std::nullopt;
    for (const CsvDatePattern &pattern : csvDatePatterns()) {
        const QRegularExpressionMatch match = pattern.expression.match(text);
        if (!match.hasMatch())
            continue;
        int year = match.capturedView(pattern.yearGroup).toInt();
        if (pattern.twoDigitYear)
            year = csvFullYear(year);
        const int month = pattern.monthName ? csvMonthNumber(match.capturedView(pattern.monthGroup))
                                            : match.capturedView(pattern.monthGroup).toInt();
        const QDate day(year, month, match.capturedView(pattern.dayGroup).toInt());
        if (day.isValid())
            return QDateTime(day, QTime(0, 0), appCalendar().timeZone);
    }
    return std::nullopt;
}

std::optional<int> TourCsvReader::parseTimeOfDay(const QString &cell)
{
    const QString text = trimmedHorizontal(cell).toUpper();
    if (text.isEmpty())
        return std::nullopt;
    for (const CsvTimePattern &pattern : csvTimePatterns()) {
        const QRegularExpressionMatch match = pattern.expression.match(text);
        if (!match.hasMatch())
            continue;
        int hour = match.capturedView(1).toInt();
        const int minute = match.capturedView(2).isEmpty() ? 0 : match.capturedView(2).toInt();
        if (minute > 59)
            continue;
        if (pattern.twelveHour) {
            if (hour < 1 || hour > 12)
                continue;
            hour = hour % 12 + (match.capturedView(3) == u"PM" ? 12 : 0);
        } else if (hour > 23) {
            continue;
        }
        return hour * 60 + minute;
    }
    return std::nullopt;
}

TourCsvReader::Result TourCsvReader::parse(const QString &text)
{
    const QList<Line> lines = splitLines(text);
    if (lines.size() < 2)
        return {{}, csvNeedsRowsText, {}};
    if (lines.size() - 1 > TourFileLimits::maxShows)
        return {{}, TourFileLimits::tooManyShowsText, {}};

    QStringList header = splitFields(lines.first().text);
    for (QString &cell : header)
        cell = trimmedHorizontal(cell.toLower());
    const std::optional<int> dateColumn = findColumn(date.aliases, header);
    if (!dateColumn)
        return {{}, csvNoDateText, {}};
    const std::optional<int> venueColumn = findColumn(venue.aliases, header);
    if (!venueColumn)
        return {{}, csvNoVenueText, {}};
    const std::optional<int> cityColumn = findColumn(city.aliases, header);
    const std::optional<int> stateColumn = findColumn(state.aliases, header);
    const std::optional<int> nameColumn = findColumn(name.aliases, header);
    const std::optional<int> endDateColumn = findColumn(endDate.aliases, header);
    const std::optional<int> timeColumn = findColumn(time.aliases, header);
    const std::optional<int> endTimeColumn = findColumn(endTime.aliases, header);
    const std::optional<int> latitudeColumn = findColumn(latitude.aliases, header);
    const std::optional<int> longitudeColumn = findColumn(longitude.aliases, header);
    const std::optional<int> radiusColumn = findColumn(radius.aliases, header);

    Result result;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList cells = i == 0 ? header : splitFields(lines.at(i).text);
        for (const QString &cell : cells) {
            if (cell.size() > TourFileLimits::maxCellCharacters)
                return {{}, TourFileLimits::longCellText(lines.at(i).lineNumber), {}};
        }
        if (i == 0)
            continue;
        const int lineNumber = lines.at(i).lineNumber;
        if (cells.size() <= std::max(*dateColumn, *venueColumn)) {
            result.problems.append(csvProblem(lineNumber, QStringLiteral("too few cells for a date and a venue")));
            continue;
        }
        const std::optional<QDateTime> start = parseDate(cells.at(*dateColumn));
        if (!start) {
            const QString shown = cells.at(*dateColumn);
            result.problems.append(csvProblem(
                lineNumber, shown.isEmpty() ? QStringLiteral("no date")
                                            : QStringLiteral("the date \u201C%1\u201D couldn't be read").arg(shown)));
            continue;
        }

        TourImportRow row;
        row.date = *start;
        QString place = csvCell(cells, cityColumn);
        const QString region = csvCell(cells, stateColumn);
        if (!region.isEmpty())
            place = place.isEmpty() ? region : place + QStringLiteral(", ") + region;
        if (endDateColumn && *endDateColumn < cells.size())
            row.endDate = parseDate(cells.at(*endDateColumn));
        row.eventName = csvCell(cells, nameColumn);
        row.venue = trimmedHorizontal(cells.at(*venueColumn));
        row.city = trimmedHorizontal(place);
        if (timeColumn && *timeColumn < cells.size())
            row.startMinutes = parseTimeOfDay(cells.at(*timeColumn));
        if (endTimeColumn && *endTimeColumn < cells.size())
            row.endMinutes = parseTimeOfDay(cells.at(*endTimeColumn));
        if (latitudeColumn && *latitudeColumn < cells.size() && longitudeColumn && *longitudeColumn < cells.size()) {
            const std::optional<double> lat = csvNumber(trimmedHorizontal(cells.at(*latitudeColumn)));
            const std::optional<double> lon = csvNumber(trimmedHorizontal(cells.at(*longitudeColumn)));
            if (lat && lon && !(*lat == 0 && *lon == 0) && std::abs(*lat) <= 90 && std::abs(*lon) <= 180) {
                row.latitude = lat;
                row.longitude = lon;
                row.preResolved = true;
                if (radiusColumn && *radiusColumn < cells.size()) {
                    const std::optional<double> km = csvNumber(trimmedHorizontal(cells.at(*radiusColumn)));
                    if (km && *km > 0)
                        row.radiusKm = *km;
                }
            }
        }
        result.rows.append(std::move(row));
    }
    return result;
}
