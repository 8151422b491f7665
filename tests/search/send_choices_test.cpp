/*
 * Checks the last choices before sending: which event an item goes with when several matched it,
 * and how far it lies from that event's centre. The matches are built by hand from a key, an event
 * and an optional place, without running the matcher, so dates and the order of the list are the
 * only things the first test varies.
 */
#include "send/send_choices.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Without a day the date stays unset, which makes the event undated. The centre is put at 0, 0 so
// that distances can be worked out by hand.
std::shared_ptr<const MacEvent> eventOn(const QString &id, std::optional<QDate> day)
{
    auto made = std::make_shared<MacEvent>();
    made->id = id;
    if (day)
        made->date = QDateTime(*day, QTime(0, 0), Qt::UTC);
    made->latitude = 0;
    made->longitude = 0;
    return made;
}

MacMatch matchOf(const QString &itemKey, const std::shared_ptr<const MacEvent> &event,
                 std::optional<double> lat = std::nullopt, std::optional<double> lon = std::nullopt)
{
    auto item = std::make_shared<MacItem>();
    item->key = itemKey;
    item->file = itemKey.toUtf8();
    item->lat = lat;
    item->lon = lon;
    return {MacMatch::idOf(itemKey, event->id), item, event, false, std::nullopt};
}

QStringList idsOf(const QList<MacMatch> &matches)
{
    QStringList ids;
    for (const MacMatch &match : matches)
        ids.append(match.id);
    return ids;
}
} // namespace

TEST(SendChoices, AnItemInSeveralEventsGoesWithTheEarliestDated)
{
    const auto june = eventOn(QStringLiteral("JUNE"), QDate(2024, 6, 10));
    const auto july = eventOn(QStringLiteral("JULY"), QDate(2024, 7, 2));
    // Same day as JULY, so only the order in the list can decide between them.
    const auto alsoJuly = eventOn(QStringLiteral("ALSO-JULY"), QDate(2024, 7, 2));
    const auto undated = eventOn(QStringLiteral("UNDATED"), std::nullopt);
    struct Case {
        const char *name;
        QList<MacMatch> chosen;
        QStringList sent;
    };
    // In the last case, ordering by date while keeping equal dates in place gives early and both
    // for June, then late and both for July. The second "both" is dropped because its key has
    // already gone out with June.
    const Case cases[] = {
        {"events offered newest first",
         {matchOf(QStringLiteral("/a.jpg"), july), matchOf(QStringLiteral("/a.jpg"), june)},
         {QStringLiteral("/a.jpg|JUNE")}},
        {"already oldest first",
         {matchOf(QStringLiteral("/a.jpg"), june), matchOf(QStringLiteral("/a.jpg"), july)},
         {QStringLiteral("/a.jpg|JUNE")}},
        {"equal dates keep the chosen order",
         {matchOf(QStringLiteral("/a.jpg"), alsoJuly), matchOf(QStringLiteral("/a.jpg"), july)},
         {QStringLiteral("/a.jpg|ALSO-JULY")}},
        {"an undated event comes before every dated one",
         {matchOf(QStringLiteral("/a.jpg"), june), matchOf(QStringLiteral("/a.jpg"), undated)},
         {QStringLiteral("/a.jpg|UNDATED")}},
        {"items come out in event order, each once",
         {matchOf(QStringLiteral("/late.jpg"), july), matchOf(QStringLiteral("/both.jpg"), july),
          matchOf(QStringLiteral("/early.jpg"), june), matchOf(QStringLiteral("/both.jpg"), june)},
         {QStringLiteral("/early.jpg|JUNE"), QStringLiteral("/both.jpg|JUNE"), QStringLiteral("/late.jpg|JULY")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(idsOf(SendChoices::earliestEventPerItem(c.chosen)), c.sent) << c.name;
}

TEST(SendChoices, DistanceToTheEventsCentre)
{
    const auto onEquator = eventOn(QStringLiteral("E"), QDate(2024, 6, 10));
    struct Case {
        const char *name;
        std::optional<double> lat, lon;
        double km;
    };
    // One degree on a sphere 12742 km across is 12742 × π / 360, about 111.195 km, which the
    // tolerance of 0.005 just covers. An item without a place gives 0, the same as one at the
    // centre.
    const Case cases[] = {
        {"one degree of longitude east on the equator", 0.0, 1.0, 111.19},
        {"at the centre", 0.0, 0.0, 0},
        {"no place", std::nullopt, std::nullopt, 0},
    };
    for (const Case &c : cases) {
        const double km = SendChoices::distanceToEventKm(matchOf(QStringLiteral("/a.jpg"), onEquator, c.lat, c.lon));
        EXPECT_NEAR(km, c.km, 0.005) << c.name;
    }
}
