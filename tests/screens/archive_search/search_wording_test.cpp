/*
 * Checks the sentences a running search shows: durations, elapsed and remaining time, counts and
 * progress. The functions are called directly with fixed values, without a search or a window, and
 * counts get an explicit locale.
 */
#include "screens/archive_search/search_wording.h"

#include <QTimeZone>

#include <gtest/gtest.h>

TEST(SearchWording, DurationsRoundToWholeSecondsAndDropZeroMinutes)
{
    // Rounding happens once, to whole seconds: 59.4 gives 59 and 59.5 gives 60, which reads as a
    // minute. Seconds beyond full minutes are then dropped, so 119 stays at 1 minute and 3599 at
    // 59.
    struct Case {
        double seconds;
        const char *wording;
    } const cases[] = {
        {0, "0 seconds"},       {1, "1 second"},           {59.4, "59 seconds"},
        {59.5, "1 minute"},     {119, "1 minute"},         {120, "2 minutes"},
        {3599, "59 minutes"},   {3600, "1 hour"},          {3660, "1 hour 1 minute"},
        {7199, "1 hour 59 minutes"}, {7200, "2 hours"},    {7320, "2 hours 2 minutes"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SearchWording::duration(c.seconds), QString::fromUtf8(c.wording)) << c.seconds;
}

TEST(SearchWording, ElapsedAndTimeLeft)
{
    const QDateTime start(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc());
    // Without a start time the text is the same as at the very start.
    EXPECT_EQ(SearchWording::elapsed(std::nullopt, start), u"0 seconds so far");
    EXPECT_EQ(SearchWording::elapsed(start, start), u"0 seconds so far");
    EXPECT_EQ(SearchWording::elapsed(start, start.addSecs(1)), u"1 second so far");
    EXPECT_EQ(SearchWording::elapsed(start, start.addMSecs(59'500)), u"1 minute so far");

    EXPECT_EQ(SearchWording::timeLeft(90), u"About 1 minute left");
    // 119.6 rounds to 120 seconds and so to 2 minutes, while 90 seconds stays at 1.
    EXPECT_EQ(SearchWording::timeLeft(119.6), u"About 2 minutes left");
    EXPECT_EQ(SearchWording::timeLeft(3660.4), u"About 1 hour 1 minute left");
}

TEST(SearchWording, CountsAreGroupedAndAnEmptySearchHasNoProgress)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(SearchWording::listingLine(12345, english),
              u"Looking through the drive… 12,345 photos and videos found so far");
    EXPECT_EQ(SearchWording::searchingLine(1000, 12408, english),
              u"Searching… checked 1,000 of 12,408 photos and videos");
    EXPECT_EQ(SearchWording::listingLine(1, english), u"Looking through the drive… 1 photo or video found so far");
    // The noun follows the total of 1, not the 0 checked so far.
    EXPECT_EQ(SearchWording::searchingLine(0, 1, english), u"Searching… checked 0 of 1 photo or video");
    EXPECT_EQ(SearchWording::foundLine(2500, english), u"2,500 found so far");
    // An empty total gives 0 instead of a division by zero.
    EXPECT_EQ(SearchWording::progress(0, 0), 0.0);
    EXPECT_EQ(SearchWording::progress(50, 200), 0.25);
}
