/*
 * Text alone, with no file around it, goes through the parsers for dates and ISO 6709 places and
 * through the splitter that finds runs of digits. Most rows are near misses, which fix where a
 * parser gives up, what it skips and what it accepts.
 */
#include "sources/mac_file_info.h"

#include "model/capture_calendar.h"
#include "support/media_fixtures.h"

#include <gtest/gtest.h>

namespace {
using MediaFixtures::wallClock;
} // namespace

TEST(DateText, ReadsTheFirstSixDigitRunsOnTheCaptureZoneClock)
{
    const QDateTime afternoon = wallClock(2023, 6, 15, 14, 30, 0);
    // Runs after the sixth are ignored, which is why fractions and offsets change nothing:
    // "14:30:00.250" has 250 as its seventh. The earliest year accepted is 1901, and a year of
    // twenty digits gives no date instead of wrapping round.
    struct Case {
        const char16_t *text;
        std::optional<QDateTime> expected;
    } cases[] = {
        {u"2023:06:15 14:30:00", afternoon},
        {u"2023-06-15T14:30:00+02:00", afternoon},   // the offset is not applied
        {u"2023-06-15T14:30:00-04:00", afternoon},
        {u"2023-06-15 14:30:00.250", afternoon},
        {u"2023:06:15 14:30", std::nullopt},          // five runs
        {u"0000:00:00 00:00:00", std::nullopt},       // all zeros
        {u"1900:12:31 23:59:59", std::nullopt},
        {u"1901:01:01 00:00:00", wallClock(1901, 1, 1, 0, 0, 0)},
        {u"\u0662\u0660\u0662\u0663:06:15 14:30:00", std::nullopt}, // Arabic-Indic digits
        {u"2023:13:15 14:30:00", std::nullopt},       // no such month
        {u"2023:03:12 02:30:00", wallClock(2023, 3, 12, 3, 30, 0)}, // skipped by New York's clocks
        {u"99999999999999999999:01:01 00:00:00", std::nullopt},
        {u"", std::nullopt},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(MacFileInfo::parseDateText(text), c.expected) << text.toStdString();
    }
}

TEST(DateText, DigitRunsAreMaximalRunsOfNumericCharacters)
{
    // The half sign is numeric without being a digit, so it stays in the run "345½". The runs are
    // views into this string, which must outlive them.
    const QString text = QStringLiteral("ab12:345½x\u0663\u0664--7");
    const QList<QStringView> runs = MacFileInfo::digitRuns(text);
    ASSERT_EQ(runs.size(), 4);
    EXPECT_EQ(runs[0], u"12");
    EXPECT_EQ(runs[1], u"345½");
    EXPECT_EQ(runs[2], u"\u0663\u0664");
    EXPECT_EQ(runs[3], u"7");
}

TEST(Iso6709, ReadsSignedDecimalDegrees)
{
    // A token that is no number is dropped, so "+1.2.3+4.0/x+5.0/" yields 4 and 5. One that is
    // merely too large keeps its place and spoils the pair.
    struct Case {
        const char *text;
        std::optional<std::pair<double, double>> expected;
    } cases[] = {
        {"+40.7128-074.0060/", std::pair(40.7128, -74.006)},
        {"+40.7128-074.0060+010.000/", std::pair(40.7128, -74.006)},
        {"40.7128,-74.0060", std::pair(40.7128, -74.006)},
        {"-33.8688+151.2093/", std::pair(-33.8688, 151.2093)},
        {"+4042-07400/", std::nullopt},      // degrees and minutes: out of range
        {"+90.5+010.0/", std::nullopt},
        {"+10.0+180.5/", std::nullopt},
        {"+40.7128/", std::nullopt},         // one number
        {"+1.2.3+4.0/x+5.0/", std::pair(4.0, 5.0)}, // an unparsable token is dropped
        {"", std::nullopt},
        {"north", std::nullopt},
        // Numbers too large for a double are out of range where they stand;
        // the numbers after them never move up into their place.
        {"+1%1+40.7128-074.0060/", std::nullopt},
        {"+40.7128-1%1+010.000/", std::nullopt},
        {"+0.%10001-074.0060/", std::pair(0.0, -74.006)}, // too small: zero
    };
    // A 1 with 400 zeros passes the largest double, near 1.8e308; 400 zeros after the point fall
    // below the smallest and read as 0.
    const QString manyDigits(400, u'0');
    for (const Case &c : cases) {
        // QString::arg would not do here: it takes two digits after the percent sign and would
        // read "%10001" as marker 10.
        const QString text = QString::fromLatin1(c.text).replace(QStringLiteral("%1"), manyDigits);
        const auto location = MacFileInfo::parseISO6709(text);
        ASSERT_EQ(location.has_value(), c.expected.has_value()) << c.text;
        if (location) {
            EXPECT_DOUBLE_EQ(location->lat, c.expected->first) << c.text;
            EXPECT_DOUBLE_EQ(location->lon, c.expected->second) << c.text;
        }
    }
    // The third number is the altitude, with its sign; when absent it stays empty, not 0.
    EXPECT_EQ(MacFileInfo::parseISO6709(u"+40.7128-074.0060+010.500/")->altitude, 10.5);
    EXPECT_EQ(MacFileInfo::parseISO6709(u"+40.7128-074.0060-003.000/")->altitude, -3.0);
    EXPECT_EQ(MacFileInfo::parseISO6709(u"+40.7128-074.0060/")->altitude, std::nullopt);
}
