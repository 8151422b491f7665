// The tour-file readers on exports as spreadsheets and calendars write them,
// and on the texts that must be refused or reported.
#include "model/app_calendar.h"
#include "tour_import/tour_csv_reader.h"
#include "tour_import/tour_file.h"
#include "tour_import/tour_file_limits.h"
#include "tour_import/tour_ics_reader.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray tourFixture(const char *name)
{
    QFile file(QStringLiteral(LOOMVALE_TOUR_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QDateTime newYork(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), appCalendar().timeZone);
}

} // namespace

TEST(TourFileTest, SpreadsheetExportWithByteOrderMark)
{
    const TourFile::Reading reading = TourFile::read(tourFixture("spreadsheet_export.csv"), QStringLiteral("tour.csv"));
    ASSERT_FALSE(reading.error) << reading.error->toStdString();
    EXPECT_FALSE(reading.isCalendar);
    ASSERT_EQ(reading.rows.size(), 4);

    const TourImportRow &blue = reading.rows.at(0);
    EXPECT_EQ(blue.venue, u"Blue Room, Upstairs");
    EXPECT_EQ(blue.city, u"Kansas City, MO");
    EXPECT_EQ(blue.eventName, u"Spring Tour");
    EXPECT_EQ(blue.date, newYork(2024, 5, 1));
    EXPECT_EQ(blue.startMinutes, 1170);
    EXPECT_FALSE(blue.preResolved);
    EXPECT_EQ(blue.radiusKm, 0.5);

    const TourImportRow &fillmore = reading.rows.at(1);
    EXPECT_EQ(fillmore.eventName, u"Spring Late Tour");
    EXPECT_EQ(fillmore.startMinutes, 1200);
    EXPECT_TRUE(fillmore.preResolved);
    EXPECT_EQ(fillmore.latitude, 37.784);
    EXPECT_EQ(fillmore.longitude, -122.433);
    EXPECT_EQ(fillmore.radiusKm, 0.3);

    const TourImportRow &rocks = reading.rows.at(2);
    EXPECT_EQ(rocks.date, newYork(2024, 5, 3));
    EXPECT_EQ(rocks.city, u"CO");
    EXPECT_FALSE(rocks.latitude) << "0, 0 is no place";
    EXPECT_EQ(reading.rows.at(3).date, newYork(2009, 12, 31));

    EXPECT_EQ(reading.problems, QStringList{QStringLiteral("Line 4: the date \u201CMay 2024\u201D couldn't be read")});
}

TEST(TourFileTest, CalendarExportWithFoldedLinesAndZones)
{
    const TourFile::Reading reading = TourFile::read(tourFixture("calendar_export.ics"), QStringLiteral("export.ics"));
    ASSERT_FALSE(reading.error);
    EXPECT_TRUE(reading.isCalendar);
    ASSERT_EQ(reading.rows.size(), 4);

    const TourImportRow &hall = reading.rows.at(0);
    EXPECT_EQ(hall.eventName, u"Spring Tour 2024");
    EXPECT_EQ(hall.venue, u"Music Hall");
    EXPECT_EQ(hall.city, u"Portland, ME");
    EXPECT_EQ(hall.date, newYork(2024, 3, 15, 20)) << "a zone's wall-clock time is read as New York's";
    EXPECT_FALSE(hall.endDate);
    EXPECT_FALSE(hall.startMinutes);

    const TourImportRow &park = reading.rows.at(1);
    EXPECT_EQ(park.eventName, u"Festival Day: Acoustic");
    EXPECT_EQ(park.date, newYork(2024, 4, 1));
    EXPECT_FALSE(park.endDate) << "a one-day all-day event stays one day";

    EXPECT_EQ(reading.rows.at(2).endDate, newYork(2024, 5, 3)) << "the end date is exclusive";
    EXPECT_EQ(reading.rows.at(3).date, QDateTime(QDate(2024, 3, 15), QTime(1, 0), QTimeZone::utc()));
    EXPECT_EQ(appCalendar().day(reading.rows.at(3).date), QDate(2024, 3, 14));

    EXPECT_EQ(reading.problems, QStringList{QStringLiteral("Event 4: no readable start date")});
}

TEST(TourFileTest, NestedCalendarEventsAreReportedNotRead)
{
    const QString event = QStringLiteral("DTSTART:20240301T200000\nSUMMARY:Show\nLOCATION:Hall, Town\n");
    QString deep;
    for (int i = 0; i < 1000; ++i)
        deep += QStringLiteral("BEGIN:VEVENT\n") + event;
    for (int i = 0; i < 1000; ++i)
        deep += QStringLiteral("END:VEVENT\n");

    struct Case {
        const char *what;
        QString text;
        int rows;
        QStringList problems;
    } cases[] = {
        {"one inside another, then a sound one",
         QStringLiteral("BEGIN:VEVENT\n") + event + QStringLiteral("BEGIN:VEVENT\n") + event
             + QStringLiteral("END:VEVENT\nEND:VEVENT\nBEGIN:VEVENT\n") + event + QStringLiteral("END:VEVENT\n"),
         1,
         {QStringLiteral("Event 1: an event inside another event"),
          QStringLiteral("Event 2: an event inside another event")}},
        {"a cut-off last event still reads", QStringLiteral("BEGIN:VEVENT\n") + event, 1, {}},
    };
    for (const Case &c : cases) {
        const TourIcsReader::Result result = TourIcsReader::parse(c.text);
        EXPECT_EQ(result.rows.size(), c.rows) << c.what;
        EXPECT_EQ(result.problems, c.problems) << c.what;
    }

    const TourIcsReader::Result nested = TourIcsReader::parse(deep);
    EXPECT_TRUE(nested.rows.isEmpty()) << "a thousand nested events offer no show";
    EXPECT_EQ(nested.problems.size(), 1000);
}

TEST(TourFileTest, ChoosesTheReaderByExtensionOrContent)
{
    const QString calendarText = QStringLiteral("BEGIN:VCALENDAR\nEND:VCALENDAR");
    struct Case {
        const char *name;
        QString text;
        bool calendar;
    } cases[] = {
        {"tour.txt", calendarText, true},
        {"TOUR.ICS", QStringLiteral("Date,Venue"), true},
        {"tour.csv", QStringLiteral("Date,Venue"), false},
        {"tour.csv", calendarText, true},
        {"ics", QStringLiteral("Date,Venue"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TourFile::isCalendar(QLatin1String(c.name), c.text), c.calendar) << c.name;
}

TEST(TourFileTest, DecodesUtf8ThenLatin1AndDropsTheByteOrderMark)
{
    struct Case {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray("\xef\xbb\xbf" "Date"), QStringLiteral("Date")},
        {QByteArray("Caf\xc3\xa9"), QStringLiteral("Caf\u00e9")},
        {QByteArray("Caf\xe9"), QStringLiteral("Caf\u00e9")},
        {QByteArray("\xef\xbb\xbf" "Date,Caf\xe9"), QStringLiteral("Date,Caf\u00e9")},
        {QByteArray(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TourFile::decodeText(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(TourFileTest, RefusesFilesBeyondTheLimits)
{
    const QByteArray tooLarge(TourFileLimits::maxFileBytes + 1, 'a');
    EXPECT_EQ(TourFile::read(tooLarge, QStringLiteral("big.csv")).error, TourFileLimits::tooLargeText);

    QByteArray manyRows = "Date,Venue\n";
    for (int i = 0; i <= TourFileLimits::maxShows; ++i)
        manyRows += "2024-01-01,Hall\n";
    EXPECT_EQ(TourFile::read(manyRows, QStringLiteral("many.csv")).error, TourFileLimits::tooManyShowsText);

    QByteArray manyEvents = "BEGIN:VCALENDAR\n";
    for (int i = 0; i <= TourFileLimits::maxShows; ++i)
        manyEvents += "BEGIN:VEVENT\nDTSTART:20240101\nEND:VEVENT\n";
    EXPECT_EQ(TourFile::read(manyEvents, QStringLiteral("many.ics")).error, TourFileLimits::tooManyShowsText);

    const QByteArray longCell = "Date,Venue\n2024-01-01,Hall\n2024-01-02," + QByteArray(1025, 'x') + "\n";
    EXPECT_EQ(TourFile::read(longCell, QStringLiteral("long.csv")).error, TourFileLimits::longCellText(3));
    const QByteArray longName = "BEGIN:VEVENT\nDTSTART:20240101\nSUMMARY:" + QByteArray(1025, 'x') + "\nEND:VEVENT\n";
    EXPECT_EQ(TourFile::read(longName, QStringLiteral("long.ics")).error, TourFileLimits::longEventText(1));
}

TEST(TourCsvReaderTest, DatesInTheFormsSpreadsheetsWrite)
{
    struct Case {
        const char *cell;
        std::optional<QDate> day;
    } cases[] = {
        {"2024-05-01", QDate(2024, 5, 1)},   {"5/1/2024", QDate(2024, 5, 1)},   {"05/01/2024", QDate(2024, 5, 1)},
        {"5/1/24", QDate(2024, 5, 1)},       {"May 1, 2024", QDate(2024, 5, 1)}, {"september 9, 2019", QDate(2019, 9, 9)},
        {"1 May 2024", QDate(2024, 5, 1)},   {"2024/05/01", QDate(2024, 5, 1)}, {"01.05.2024", QDate(2024, 5, 1)},
        {" 2024-05-01\t", QDate(2024, 5, 1)}, {"May 2024", std::nullopt},        {"2024-02-30", std::nullopt},
        {"5/1/202", std::nullopt},           {"", std::nullopt},                {"Mayo 1, 2024", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<QDateTime> date = TourCsvReader::parseDate(QString::fromUtf8(c.cell));
        if (!c.day) {
            EXPECT_FALSE(date) << c.cell;
            continue;
        }
        ASSERT_TRUE(date) << c.cell;
        EXPECT_EQ(*date, QDateTime(*c.day, QTime(0, 0), appCalendar().timeZone)) << c.cell;
    }
}

TEST(TourCsvReaderTest, TimesOfDay)
{
    struct Case {
        const char *cell;
        std::optional<int> minutes;
    } cases[] = {
        {"7:30 pm", 1170}, {"8 PM", 1200}, {"19:30", 1170}, {"730 PM", 1170}, {"12 AM", 0},
        {"12:15 PM", 735}, {"09:05", 545}, {"7:30PM", 1170}, {"7.30pm", std::nullopt}, {"25:00", std::nullopt},
        {"13 PM", std::nullopt}, {"", std::nullopt}, {"doors", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TourCsvReader::parseTimeOfDay(QLatin1String(c.cell)), c.minutes) << c.cell;
}

TEST(TourCsvReaderTest, ColumnsAreFoundByTheirFirstMatchingAlias)
{
    struct Case {
        QStringList header;
        std::optional<int> date;
        std::optional<int> venue;
    } cases[] = {
        {{"date", "start date", "venue"}, 0, 2},
        {{"start date", "date", "venue"}, 1, 2},
        {{"start", "place"}, 0, 1},
        {{"show date", "venue name", "city", "state"}, 0, 1},
        {{"when", "where"}, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TourCsvReader::findColumn(TourCsvReader::date.aliases, c.header), c.date) << c.header.join(u',').toStdString();
        EXPECT_EQ(TourCsvReader::findColumn(TourCsvReader::venue.aliases, c.header), c.venue) << c.header.join(u',').toStdString();
    }
}

TEST(TourCsvReaderTest, LinesAndCellsRespectQuotes)
{
    const QList<TourCsvReader::Line> lines =
        TourCsvReader::splitLines(QStringLiteral("a,b\r\n\r\n\"x\ny\",z\rq\n  \nlast"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0).text, u"a,b");
    EXPECT_EQ(lines.at(1).text, u"\"x\ny\",zq");
    EXPECT_EQ(lines.at(1).lineNumber, 3);
    EXPECT_EQ(lines.at(2).text, u"last");
    EXPECT_EQ(lines.at(2).lineNumber, 6);

    struct Case {
        const char *line;
        QStringList cells;
    } cases[] = {
        {R"("Hall, Upstairs", Town )", {"Hall, Upstairs", "Town"}},
        {R"("say ""hi""",x)", {"say hi", "x"}},
        {"a,,", {"a", "", ""}},
        {"", {""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TourCsvReader::splitFields(QLatin1String(c.line)), c.cells) << c.line;
}

TEST(TourCsvReaderTest, FileLevelRefusalsAndReportedRows)
{
    struct Case {
        const char *text;
        std::optional<QString> error;
        int rows;
        QStringList problems;
    } cases[] = {
        {"Date,Venue\n", QStringLiteral("That CSV needs a header row plus at least one show."), 0, {}},
        {"Date,Venue\n\n  \n", QStringLiteral("That CSV needs a header row plus at least one show."), 0, {}},
        {"When,Venue\n2024-01-01,Hall\n",
         QStringLiteral("Couldn't find a Date column. Expected header columns: Date, Venue, City."), 0, {}},
        {"Date,Where\n2024-01-01,Hall\n",
         QStringLiteral("Couldn't find a Venue column. Expected header columns: Date, Venue, City."), 0, {}},
        {"Date,Venue\n2024-01-01\n\n2024-01-02,Hall\n",
         std::nullopt,
         1,
         {QStringLiteral("Line 2: too few cells for a date and a venue")}},
        {"Date,Venue\n,Hall\n", std::nullopt, 0, {QStringLiteral("Line 2: no date")}},
    };
    for (const Case &c : cases) {
        const TourCsvReader::Result result = TourCsvReader::parse(QLatin1String(c.text));
        EXPECT_EQ(result.error, c.error) << c.text;
        EXPECT_EQ(result.rows.size(), c.rows) << c.text;
        EXPECT_EQ(result.problems, c.problems) << c.text;
    }
}

TEST(TourCsvReaderTest, CoordinatesNeedBothValidAndRadiusNeedsThem)
{
    struct Case {
        const char *cells;
        std::optional<double> latitude;
        double radius;
    } cases[] = {
        {"40.1,-73.9,2", 40.1, 2},  {"40.1,-73.9,0", 40.1, 0.5}, {"0,0,2", std::nullopt, 0.5},
        {"95,10,2", std::nullopt, 0.5}, {"40.1,,2", std::nullopt, 0.5}, {"4e1,-73.9,", 40, 0.5},
        {"north,-73.9,2", std::nullopt, 0.5}, {"+40.1,-73.9,1.5", 40.1, 1.5}, {"inf,-73.9,2", std::nullopt, 0.5},
        {"40.1e,-73.9,2", std::nullopt, 0.5},
    };
    for (const Case &c : cases) {
        const QString text = QStringLiteral("Date,Venue,Lat,Lng,Radius\n2024-01-01,Hall,") + QLatin1String(c.cells);
        const TourCsvReader::Result result = TourCsvReader::parse(text);
        ASSERT_EQ(result.rows.size(), 1) << c.cells;
        EXPECT_EQ(result.rows.first().latitude, c.latitude) << c.cells;
        EXPECT_EQ(result.rows.first().preResolved, c.latitude.has_value()) << c.cells;
        EXPECT_EQ(result.rows.first().radiusKm, c.radius) << c.cells;
    }
}

TEST(TourIcsReaderTest, DateLines)
{
    struct Case {
        const char *line;
        std::optional<QDateTime> instant;
        bool dateOnly;
    } cases[] = {
        {"DTSTART:20240315T010000Z", QDateTime(QDate(2024, 3, 15), QTime(1, 0), QTimeZone::utc()), false},
        {"DTSTART;TZID=Europe/London:20240315T200000", newYork(2024, 3, 15, 20), false},
        {"DTSTART;VALUE=DATE:20240315", newYork(2024, 3, 15), true},
        {"DTSTART:20240315T25000", std::nullopt, false},
        {"DTSTART:2024031", std::nullopt, false},
        {"DTSTART:", std::nullopt, false},
    };
    for (const Case &c : cases) {
        const auto value = TourIcsReader::parseDateLine(QString::fromLatin1(c.line));
        ASSERT_EQ(value.has_value(), c.instant.has_value()) << c.line;
        if (value) {
            EXPECT_EQ(value->instant, *c.instant) << c.line;
            EXPECT_EQ(value->dateOnly, c.dateOnly) << c.line;
        }
    }
}

TEST(TourIcsReaderTest, EndDates)
{
    struct Case {
        const char *start;
        const char *end;
        std::optional<QDateTime> endDate;
    } cases[] = {
        {"20240101", "20240104", newYork(2024, 1, 3)},
        {"20240101", "20240102", std::nullopt},
        {"20240101T200000", "20240101T230000", std::nullopt},
        {"20240101T200000", "20240102T010000", newYork(2024, 1, 2, 1)},
        {"20240101T200000", "20240104T200000", newYork(2024, 1, 4, 20)},
        {"20240101T200000", "20231231T200000", std::nullopt},
        {"20240101", nullptr, std::nullopt},
    };
    for (const Case &c : cases) {
        QString text = QStringLiteral("BEGIN:VEVENT\nDTSTART:%1\n").arg(QLatin1String(c.start));
        if (c.end)
            text += QStringLiteral("DTEND:%1\n").arg(QLatin1String(c.end));
        const TourIcsReader::Result result = TourIcsReader::parse(text + QStringLiteral("END:VEVENT"));
        ASSERT_EQ(result.rows.size(), 1) << c.start;
        EXPECT_EQ(result.rows.first().endDate, c.endDate) << c.start << " " << (c.end ? c.end : "");
    }
}

TEST(TourIcsReaderTest, TextValuesAndPlaces)
{
    const TourIcsReader::Result result = TourIcsReader::parse(QStringLiteral(
        "BEGIN:VEVENT\nDTSTART:20240101\nSUMMARY:A\\nB \\\\ C\\, D\nLOCATION:Solo Hall\nEND:VEVENT\n"
        "BEGIN:VEVENT\nDTSTART:20240102\nEND:VEVENT"));
    ASSERT_EQ(result.rows.size(), 2);
    EXPECT_EQ(result.rows.at(0).eventName, u"A B \\ C, D");
    EXPECT_EQ(result.rows.at(0).venue, u"Solo Hall");
    EXPECT_EQ(result.rows.at(0).city, u"");
    EXPECT_EQ(result.rows.at(1).venue, u"");
    EXPECT_TRUE(TourIcsReader::parse(QStringLiteral("BEGIN:VCALENDAR\nEND:VCALENDAR")).rows.isEmpty());
}

TEST(TourKeysTest, ShowKeysTakeTheDayInNewYork)
{
    const QDateTime lateUtc(QDate(2024, 3, 8), QTime(2, 0), QTimeZone::utc());
    EXPECT_EQ(TourKeys::showKey(QStringLiteral("  Blue ROOM\t"), lateUtc), u"blue room|2024-03-07");
    EXPECT_NE(TourKeys::showKey(QStringLiteral("Blue Room\n"), lateUtc), TourKeys::showKey(QStringLiteral("Blue Room"), lateUtc));
    EXPECT_EQ(TourKeys::matchText(QStringLiteral(" Blue Room\n")), u"blue room");
}
