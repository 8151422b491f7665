/*
 * Checks the rules behind the scanning screen and the photo preview as plain functions, with no
 * widget created: grouping by day, wording, and zoom arithmetic. Photos are built in memory with
 * capture times in UTC, while the expected days and clock times are those of New York, so the date
 * tests also cover the zone conversion. Where the wording of a date or time is compared, the
 * locale is passed in, so those results don't depend on the computer's settings. The tests share
 * no state and can run in any order.
 */
#include "model/capture_calendar.h"
#include "screens/scanning/partial_days.h"
#include "screens/scanning/partial_section_text.h"
#include "preview/preview_text.h"
#include "preview/preview_zoom.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

namespace {

MatchedPhoto partial(const QString &id, const QDateTime &taken, const QString &reason = QStringLiteral("no_gps"))
{
    MatchedPhoto photo;
    photo.id = id;
    photo.dateTaken = taken;
    photo.partial = true;
    photo.partialReason = reason;
    return photo;
}

// The year is fixed at 2026. The dates used here fall before New York's clocks change on 8 March,
// so the event zone is five hours behind UTC throughout.
QDateTime utc(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone::utc());
}

} // namespace

TEST(PartialDays, GroupByEventZoneDayInOrderOfFirstItem)
{
    // 04:30 UTC on 6 January is 23:30 on 5 January in New York.
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    // Groups keep the order in which their first item appears and aren't sorted by date: "d" falls
    // in January but comes last in the input, so its day is last. "c" joins the first group
    // although "b" stands between it and "a".
    const QList<PartialDay> days = partialDays({partial("a", utc(3, 5, 15, 0)), partial("b", utc(3, 6, 15, 0)),
                                                partial("c", utc(3, 5, 18, 0)), partial("d", utc(1, 6, 4, 30))},
                                               british);
    ASSERT_EQ(days.size(), 3);
    EXPECT_EQ(days[0].id, "2026-03-05");
    EXPECT_EQ(days[0].label, "Thu, 5 Mar 2026");
    EXPECT_EQ(days[0].photos.size(), 2);
    EXPECT_EQ(days[0].photos[1].id, "c");
    EXPECT_EQ(days[1].id, "2026-03-06");
    EXPECT_EQ(days[2].id, "2026-01-05");
    EXPECT_EQ(days[2].label, "Mon, 5 Jan 2026");
    // No photos give no days at all, not one empty day.
    EXPECT_TRUE(partialDays({}).isEmpty());
}

TEST(PartialDays, DayLabelsAndPreviewTimesFollowTheLocale)
{
    // 04:30 UTC on 6 January: 23:30 on Monday 5 January in the event zone.
    MatchedPhoto photo = partial("a", utc(1, 6, 4, 30));
    // The expected texts are UTF-8 bytes holding a bullet, so they go through fromUtf8 before the
    // comparison.
    struct Case {
        QLocale locale;
        const char *label;
        const char *caption;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "Mon, Jan 5, 2026", "11:30 PM • no location"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "Mon, 5 Jan 2026", "23:30 • no location"},
        {QLocale(QLocale::German, QLocale::Germany), "Mo., 5. Jan. 2026", "23:30 • no location"},
    };
    for (const Case &c : cases) {
        const std::string name = c.locale.name().toStdString();
        // value(0) yields a default-made day if the list is empty, so a grouping failure shows up
        // as a wrong label instead of an out-of-range access.
        EXPECT_EQ(partialDays({photo}, c.locale).value(0).label, QString::fromUtf8(c.label)) << name;
        EXPECT_EQ(PreviewText::captionLine(photo, c.locale), QString::fromUtf8(c.caption)) << name;
    }
}

TEST(PartialSectionText, TitlesBadgesAndHeadings)
{
    struct Case {
        int count;
        bool expanded;
        const char *title;
    };
    // Only a count of exactly 1 takes the singular; 0 takes the plural like 12. "Show" appears
    // only while the section is collapsed.
    for (const Case &c : {Case{1, false, "Show 1 partial match"}, Case{1, true, "1 partial match"},
                          Case{12, false, "Show 12 partial matches"}, Case{12, true, "12 partial matches"},
                          Case{0, false, "Show 0 partial matches"}}) {
        EXPECT_EQ(PartialSectionText::headerTitle(c.count, c.expanded), c.title) << c.count << c.expanded;
    }
    EXPECT_EQ(PartialSectionText::reasonBadge("no_gps"), "no location");
    EXPECT_EQ(PartialSectionText::reasonBadge("outside_area"), "outside the area");
    // Two different reasons share one badge text, so the badge can't be mapped back to a reason.
    EXPECT_EQ(PartialSectionText::reasonBadge("too_far"), "outside the area");
    EXPECT_EQ(PartialSectionText::dayHeading("Thu 5 Mar", 3), QStringLiteral("Thu 5 Mar · 3"));
    EXPECT_EQ(PartialSectionText::noLocationCount({partial("a", utc(3, 5, 15, 0)),
                                                   partial("b", utc(3, 5, 15, 0), "too_far")}),
              1);
}

TEST(PartialSectionText, ExplanationByReasonsPresent)
{
    const QString opening = QStringLiteral(
        "These were taken on the days of the event, during its hours. Only the place is in question — ");
    const QString plain = QStringLiteral(" Nothing here is sent unless you select it.");
    // A zero in both counts falls back to the no-location wording. When both are above zero the
    // two phrases are joined with ", or".
    struct Case {
        int noLocation, other;
        const char *phrase;
    };
    for (const Case &c :
         {Case{0, 0, "they carry no location at all"}, Case{3, 0, "they carry no location at all"},
          Case{0, 2, "the location they carry sits outside the event's area"},
          Case{1, 1, "they carry no location at all, or the location they carry sits outside the event's area"}}) {
        EXPECT_EQ(PartialSectionText::explanation(c.noLocation, c.other, false),
                  opening + c.phrase + QLatin1Char('.') + plain);
    }
    // With the third argument true the closing sentence runs on instead of ending after "select
    // it", so only the tail is compared here.
    EXPECT_TRUE(PartialSectionText::explanation(1, 0, true)
                    .endsWith(" Nothing here is sent unless you select it, and partial matches uploaded are flagged "
                              "as such to the Archive owner for final approval."));
}

TEST(PreviewText, PlacesShowDistanceOrTheReason)
{
    struct Case {
        double km;
        const char *reason;
        const char *text;
    };
    // Below 1 km the distance is in whole metres (0.35 gives 350m); from exactly 1 km it is in
    // kilometres with one decimal (12.34 gives 12.3km). A distance above zero wins over a reason,
    // as in 3.2 with "too_far". At zero the reason is shown, and only without one does the text
    // read "0m away".
    for (const Case &c : {Case{0.35, "", "350m away"}, Case{0, "", "0m away"}, Case{1, "", "1.0km away"},
                          Case{12.34, "", "12.3km away"}, Case{3.2, "too_far", "3.2km away"},
                          Case{0, "no_gps", "no location"}, Case{0, "outside_area", "outside the area"}}) {
        MatchedPhoto photo;
        photo.distanceKm = c.km;
        photo.partialReason = QString::fromUtf8(c.reason);
        EXPECT_EQ(PreviewText::placeText(photo), c.text) << c.km << c.reason;
    }
}

TEST(PreviewText, TitleCaptionVideoLineCounterAndLabel)
{
    ConcertShow show;
    show.venue = QStringLiteral("Hudson Yards");
    EXPECT_EQ(PreviewText::title(show), "Hudson Yards");
    show.eventName = QStringLiteral("Night Run");
    EXPECT_EQ(PreviewText::title(show), "Night Run @ Hudson Yards");
    show.venue.clear();
    EXPECT_EQ(PreviewText::title(show), "Night Run @ ");

    // Capture times read in the event zone, whatever the computer's.
    MatchedPhoto photo;
    photo.dateTaken = utc(1, 6, 4, 30);
    photo.distanceKm = 0.35;
    EXPECT_EQ(PreviewText::captionLine(photo, QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("11:30 PM • 350m away"));

    // A photo has no video line at all, as opposed to an empty one. Once isVideo is set, the
    // asset's 75 seconds read as one minute and 15 seconds.
    EXPECT_FALSE(PreviewText::videoLine(photo));
    photo.isVideo = true;
    photo.asset = PhotoAsset{QStringLiteral("v"), 75, {}};
    EXPECT_EQ(PreviewText::videoLine(photo), QStringLiteral("Video: 1:15"));

    // The index counts from zero and the text from one, so index 2 of 7 reads "3 of 7".
    EXPECT_EQ(PreviewText::counter(0, 1), "1 of 1");
    EXPECT_EQ(PreviewText::counter(2, 7), "3 of 7");
    EXPECT_EQ(PreviewText::selectionLabel(true), "Selected");
    EXPECT_EQ(PreviewText::selectionLabel(false), "Click to Select");
}

TEST(PreviewZoom, PinchSettlesBetweenOneAndFiveAndDoubleClickToggles)
{
    // Only the settled value is pinned down. Pinching 1 by 0.6 gives 0.6, which settles up to 1; 1
    // by 7 settles down to 5; 2 by 1.5 is within the range and stays 3.
    EXPECT_EQ(PreviewZoom::settled(PreviewZoom::pinching(1, 0.6)), 1);
    EXPECT_EQ(PreviewZoom::settled(PreviewZoom::pinching(1, 7)), 5);
    EXPECT_EQ(PreviewZoom::settled(PreviewZoom::pinching(2, 1.5)), 3);
    EXPECT_EQ(PreviewZoom::doubleClicked(1), 3);
    EXPECT_EQ(PreviewZoom::doubleClicked(3), 1);
    // A scale between the two stops, such as 1.5 left by a pinch, goes back to 1 and not on to 3.
    EXPECT_EQ(PreviewZoom::doubleClicked(1.5), 1);
}
