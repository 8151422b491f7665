#include "model/mac_archive.h"
#include "model/mac_record_lists.h"

#include "model/archive.h"
#include "model_fixtures.h"
#include "support/json_text.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Fixtures::utc;

QDateTime at(int year, int month, int day, int hour, int minute, int second = 0, int millisecond = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond), Qt::UTC);
}

QStringList idsOf(const QList<MacEvent> &events)
{
    QStringList ids;
    for (const MacEvent &event : events)
        ids.append(event.id);
    return ids;
}

MacEvent datedEvent(const char *id, std::optional<QDateTime> date, bool allTime = false)
{
    MacEvent event;
    event.id = QString::fromUtf8(id);
    event.date = std::move(date);
    event.allTime = allTime;
    return event;
}

// What a parsed event must hold; every field is checked.
struct EventFields {
    QString id;
    QString name = QStringLiteral("Night One");
    QString venue = QStringLiteral("Hall");
    std::optional<QDateTime> date;
    std::optional<QDateTime> endDate = {};
    bool allTime = false;
    std::optional<QDateTime> startTime = {};
    std::optional<QDateTime> endTime = {};
    double latitude = 0;
    double longitude = 0;
    double radiusKm = 1.0;
    bool paused = false;
    bool hasArea = false;
    bool enabled = true;
};

void expectFields(const MacEvent::Parsed &parsed, const EventFields &expected)
{
    const MacEvent &event = parsed.event;
    EXPECT_EQ(event.id, expected.id);
    EXPECT_EQ(event.name, expected.name);
    EXPECT_EQ(event.venue, expected.venue);
    EXPECT_EQ(event.date, expected.date);
    EXPECT_EQ(event.endDate, expected.endDate);
    EXPECT_EQ(event.allTime, expected.allTime);
    EXPECT_EQ(event.startTime, expected.startTime);
    EXPECT_EQ(event.endTime, expected.endTime);
    EXPECT_EQ(event.latitude, expected.latitude);
    EXPECT_EQ(event.longitude, expected.longitude);
    EXPECT_EQ(event.radiusKm, expected.radiusKm);
    EXPECT_EQ(event.paused, expected.paused);
    EXPECT_EQ(event.area.has_value(), expected.hasArea);
    EXPECT_EQ(parsed.enabled, expected.enabled);
}

} // namespace

TEST(MacEventParse, ReadsStoredEventsLeniently)
{
    struct Case {
        const char *name;
        const char *json;
        std::optional<EventFields> expected; // nothing: the event is skipped
    };
    const Case cases[] = {
        {"every field", R"({"id": "ev-1", "name": "Night One", "venue": "Hall",
            "dateISO": "2025-06-01T19:30:00Z", "endDateISO": "2025-06-02T19:30:00+02:00", "allTime": true,
            "startTimeISO": "2025-06-01T18:00:00Z", "endTimeISO": "2025-06-01T23:00:00Z",
            "latitude": 40.5, "longitude": -73.25, "radiusKm": 2.5, "submissionsPaused": true,
            "area": {"geo": {"type": "Point"}}, "isEnabled": false})",
         EventFields{.id = QStringLiteral("EV-1"), .date = at(2025, 6, 1, 19, 30),
                     .endDate = at(2025, 6, 2, 17, 30), .allTime = true, .startTime = at(2025, 6, 1, 18, 0),
                     .endTime = at(2025, 6, 1, 23, 0), .latitude = 40.5, .longitude = -73.25, .radiusKm = 2.5,
                     .paused = true, .hasArea = true, .enabled = false}},
        {"no id: venue and date text name it, upper-cased",
         R"({"name": "Night One", "venue": "Hall", "dateISO": "2025-06-01T19:30:00z"})",
         EventFields{.id = QStringLiteral("HALL|2025-06-01T19:30:00Z"), .date = std::nullopt}},
        {"fractional seconds read on the second try",
         R"({"id": "a", "name": "Night One", "venue": "Hall", "dateISO": "2025-06-01T19:30:00.250Z"})",
         EventFields{.id = QStringLiteral("A"), .date = at(2025, 6, 1, 19, 30, 0, 250)}},
        {"a bare date is no date, and the event stays",
         R"({"name": "Night One", "venue": "Hall", "dateISO": "2025-06-01"})",
         EventFields{.id = QStringLiteral("HALL|2025-06-01"), .date = std::nullopt}},
        {"dateString stands in for a missing dateISO",
         R"({"name": "Night One", "venue": "Hall", "dateString": "2024-12-31T23:00:00Z"})",
         EventFields{.id = QStringLiteral("HALL|2024-12-31T23:00:00Z"), .date = at(2024, 12, 31, 23, 0)}},
        {"values of the wrong kind fall back",
         R"({"id": 7, "name": "Night One", "venue": "Hall", "latitude": "40.7", "radiusKm": null,
            "allTime": "yes", "submissionsPaused": 1, "isEnabled": "no", "endDateISO": 5,
            "area": {"cushionKm": 1}})",
         EventFields{.id = QStringLiteral("HALL|"), .date = std::nullopt}},
        {"empty object", "{}", std::nullopt},
        {"no name", R"({"venue": "Hall", "dateISO": "2025-06-01T19:30:00Z"})", std::nullopt},
        {"no venue", R"({"name": "Night One"})", std::nullopt},
        {"name not text", R"({"name": 5, "venue": "Hall"})", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<MacEvent::Parsed> parsed = MacEvent::parse(jsonObject(c.json));
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (parsed)
            expectFields(*parsed, *c.expected);
    }
}

TEST(MacEventParse, TakesTheEnabledEventsOfAWholeRecordInStoredOrder)
{
    struct Case {
        const char *name;
        const char *record;
        QStringList ids;
    };
    const Case cases[] = {
        {"no events member", R"({"archiveName": "Tour"})", {}},
        {"events of another kind", R"({"events": "none"})", {}},
        {"keyed by position, read in numeric order",
         R"({"events": {"10": {"id": "d", "name": "n", "venue": "v"}, "2": {"id": "c", "name": "n", "venue": "v"},
                        "0": {"id": "a", "name": "n", "venue": "v"}, "1": {"id": "b", "name": "n", "venue": "v"}}})",
         {"A", "B", "C", "D"}},
        {"array with holes and stray values",
         R"({"events": [{"id": "a", "name": "n", "venue": "v"}, null, 4, "x", {"id": "b", "name": "n", "venue": "v"}]})",
         {"A", "B"}},
        {"disabled and unreadable events dropped, paused kept",
         R"({"events": [{"id": "a", "name": "n", "venue": "v", "isEnabled": false},
                        {"id": "b", "venue": "v"},
                        {"id": "c", "name": "n", "venue": "v", "submissionsPaused": true},
                        {"id": "d", "name": "n", "venue": "v", "isEnabled": true}]})",
         {"C", "D"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idsOf(MacEvent::enabledEventsOf(jsonObject(c.record))), c.ids);
    }
}

TEST(MacRecordLists, OrdersKeysByTheirWholeNumber)
{
    struct Case {
        const char *a;
        const char *b;
        bool aFirst;
    };
    const Case cases[] = {
        {"2", "10", true},
        {"10", "2", false},
        {"-1", "0", true},
        {"+3", "2", false},
        {"x", "1", true},
        {"x", "0", false},  // "x" counts as 0
        {"0", "x", false},
        {"1e3", "2", true}, // not digits only: 0
        {"99999999999999999999", "1", true}, // beyond 64 bits: 0
        {"+", "1", true},
        {" 5", "1", true}, // blanks are not digits
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(MacRecordLists::numericKeyOrder(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.aFirst);
    }
}

TEST(MacRecordLists, KeepsEqualKeysInTheirOrderAndTakesOnlyObjects)
{
    const QList<QJsonObject> list = MacRecordLists::dictionaryList(
        json(R"({"1": {"n": "one"}, "x": {"n": "x"}, "0": {"n": "zero"}, "2": 7, "3": null})"));
    QStringList order;
    for (const QJsonObject &element : list)
        order.append(element.value(QStringLiteral("n")).toString());
    // "0" and "x" both count as 0; the stable sort keeps the object's own key order.
    EXPECT_EQ(order, (QStringList{"zero", "x", "one"}));
    EXPECT_TRUE(MacRecordLists::dictionaryList(QJsonValue(QStringLiteral("text"))).isEmpty());
    EXPECT_TRUE(MacRecordLists::dictionaryList(QJsonValue::Undefined).isEmpty());
}

TEST(MacAreaParse, KeepsTheReadablePartsOfAnArea)
{
    using Position = MacArea::Position;
    struct Case {
        const char *name;
        const char *json;
        bool exists;
        std::optional<QString> geoType = {};
        std::optional<QList<Position>> line = {};
        QList<MacArea::Polygon> polys = {};
        QList<MacArea::Piece> pieces = {};
        std::optional<double> cushionKm = {};
        std::optional<double> widthKm = {};
    };
    const MacArea::Ring square = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
    const Case cases[] = {
        {"cushion and width alone make no area", R"({"cushionKm": 0.5, "widthKm": 2})", false},
        {"a geometry without type is none", R"({"geo": {"coordinates": [[1, 2]]}})", false},
        {"any type is kept", R"({"geo": {"type": "Point", "coordinates": [1, 2]}, "cushionKm": 0.5})", true,
         QStringLiteral("Point"), std::nullopt, {}, {}, 0.5},
        {"a route", R"({"geo": {"type": "LineString", "coordinates": [[-73.9, 40.7], [-73.8, 40.8, 12]]},
                        "widthKm": 0.2})",
         true, QStringLiteral("LineString"), QList<Position>{{-73.9, 40.7}, {-73.8, 40.8, 12}}, {}, {}, std::nullopt,
         0.2},
        {"a route with one bad position has no line",
         R"({"geo": {"type": "LineString", "coordinates": [[-73.9, 40.7], "x"]}})", true,
         QStringLiteral("LineString")},
        {"type names are exact", R"({"geo": {"type": "linestring", "coordinates": [[1, 2]]}})", true,
         QStringLiteral("linestring")},
        {"a polygon", R"({"geo": {"type": "Polygon", "coordinates": [[[0, 0], [1, 0], [1, 1], [0, 0]]]}})", true,
         QStringLiteral("Polygon"), std::nullopt, {{square}}},
        {"a polygon of another shape", R"({"geo": {"type": "Polygon", "coordinates": [[0, 0], [1, 0]]}})", true,
         QStringLiteral("Polygon")},
        {"a multipolygon",
         R"({"geo": {"type": "MultiPolygon", "coordinates": [[[[0, 0], [1, 0], [1, 1], [0, 0]]], [[[0, 0], [1, 0], [1, 1], [0, 0]], []]]}})",
         true, QStringLiteral("MultiPolygon"), std::nullopt, {{square}, {square, {}}}},
        {"a multipolygon with a bad ring", R"({"geo": {"type": "MultiPolygon", "coordinates": [[[[0, "a"]]]]}})",
         true, QStringLiteral("MultiPolygon")},
        {"pieces keyed by position, bad ones skipped",
         R"({"pieces": {"1": {"lat": 2, "lon": 3, "radiusKm": 0.1}, "0": {"lat": 1, "lon": -1},
                        "2": {"lat": "4", "lon": 5}, "3": {}, "4": [1]}})",
         true, std::nullopt, std::nullopt, {}, {MacArea::Piece{1, -1, 0.3}, MacArea::Piece{2, 3, 0.1}}},
        {"only unreadable pieces make no area", R"({"pieces": [{"lat": 1}, null]})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<MacArea> area = MacArea::parse(jsonObject(c.json));
        ASSERT_EQ(area.has_value(), c.exists);
        if (!area)
            continue;
        EXPECT_EQ(area->geoType, c.geoType);
        EXPECT_EQ(area->line, c.line);
        EXPECT_EQ(area->polys, c.polys);
        EXPECT_EQ(area->pieces, c.pieces);
        EXPECT_EQ(area->cushionKm, c.cushionKm);
        EXPECT_EQ(area->widthKm, c.widthKm);
    }
}

TEST(MacArchiveFrom, CopiesEveryEventNewestFirst)
{
    Archive archive = Fixtures::archive(1, true, "tavr-abcd-1234");
    archive.festivalName = QString();
    ArchiveEvent older = Fixtures::event(1, "Older", "Club", utc(2023, 5, 1));
    older.isEnabled = false;
    older.locked = true;
    ArchiveEvent undated = Fixtures::event(2, "Undated", "Park", QDateTime()); // stored date unreadable
    ArchiveEvent newer = Fixtures::event(3, "Newer", "Hall", utc(2025, 7, 1));
    newer.submissionsPaused = true;
    newer.endDate = utc(2025, 7, 3);
    newer.startTime = utc(2025, 7, 1, 18);
    newer.area = AreaPayload();
    newer.area->kind = QStringLiteral("venue");
    ArchiveEvent sameDay = Fixtures::event(4, "Same day", "Hall", utc(2023, 5, 1));
    archive.archiveEvents = {older, undated, newer, sameDay};

    const MacArchive converted = MacArchive::from(archive);

    EXPECT_EQ(converted.id, QStringLiteral("00000000-0000-4000-8000-000000000001"));
    EXPECT_EQ(converted.name, archive.name);
    EXPECT_EQ(converted.ownerEmail, archive.ownerEmail);
    EXPECT_EQ(converted.inviteCode, QStringLiteral("tavr-abcd-1234")); // neither trimmed nor upper-cased
    EXPECT_EQ(converted.driveFolderId, archive.driveFolderId);
    EXPECT_TRUE(converted.isOwner);
    EXPECT_EQ(converted.festivalName, QString()); // an empty name stays
    ASSERT_EQ(idsOf(converted.events),
              (QStringList{"00000000-0000-4000-8000-000000000003", "00000000-0000-4000-8000-000000000001",
                           "00000000-0000-4000-8000-000000000004", "00000000-0000-4000-8000-000000000002"}));
    const MacEvent &first = converted.events[0];
    EXPECT_EQ(first.name, QStringLiteral("Newer"));
    EXPECT_EQ(first.venue, QStringLiteral("Hall"));
    EXPECT_EQ(first.date, utc(2025, 7, 1));
    EXPECT_EQ(first.endDate, utc(2025, 7, 3));
    EXPECT_EQ(first.startTime, utc(2025, 7, 1, 18));
    EXPECT_EQ(first.latitude, 40.0);
    EXPECT_EQ(first.longitude, -73.0);
    EXPECT_EQ(first.radiusKm, 1.0);
    EXPECT_TRUE(first.paused);
    EXPECT_FALSE(first.area); // areas come with the invite record's events
    EXPECT_FALSE(converted.events[1].paused);
    EXPECT_FALSE(converted.events[3].date);
}

TEST(MacArchiveFrom, KeepsOnlyANonEmptyInviteCode)
{
    struct Case {
        std::optional<QString> stored;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral(" TAVR-ABCD-1234"), QStringLiteral(" TAVR-ABCD-1234")},
    };
    for (const Case &c : cases) {
        Archive archive = Fixtures::archive(1, false, nullptr);
        archive.inviteCode = c.stored;
        EXPECT_EQ(MacArchive::from(archive).inviteCode, c.expected);
    }
}

TEST(MacRecordsIdentity, EventsCountByIdAlone)
{
    MacEvent a = datedEvent("E1", utc(2025, 1, 1));
    a.venue = QStringLiteral("Hall");
    MacEvent b = datedEvent("E1", std::nullopt);
    b.venue = QStringLiteral("Park");
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, datedEvent("E2", utc(2025, 1, 1)));

    MacArchive first = MacArchive::from(Fixtures::archive(1, true, "TAVR-ABCD-1234"));
    first.events = {a, datedEvent("E2", std::nullopt)};
    MacArchive second = first;
    second.events = {b, datedEvent("E2", utc(2020, 1, 1))};
    EXPECT_EQ(first, second);
    EXPECT_EQ(qHash(first), qHash(second));

    struct Change {
        const char *name;
        std::function<void(MacArchive &)> apply;
    };
    const Change changes[] = {
        {"event order", [](MacArchive &m) { std::swap(m.events[0], m.events[1]); }},
        {"one event fewer", [](MacArchive &m) { m.events.removeLast(); }},
        {"festival name absent against empty", [](MacArchive &m) { m.festivalName = QString(); }},
        {"invite code", [](MacArchive &m) { m.inviteCode.reset(); }},
        {"owner flag", [](MacArchive &m) { m.isOwner = false; }},
        {"drive folder", [](MacArchive &m) { m.driveFolderId = QStringLiteral("other"); }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        MacArchive changed = first;
        change.apply(changed);
        EXPECT_NE(first, changed);
        EXPECT_NE(qHash(first), qHash(changed));
    }
}

TEST(MacEventOrder, NewestFirstPutsTheUndatedLastAndKeepsTies)
{
    QList<MacEvent> events = {datedEvent("U1", std::nullopt), datedEvent("OLD", utc(2020, 1, 1)),
                              datedEvent("TIE-A", utc(2024, 1, 1)), datedEvent("U2", std::nullopt),
                              datedEvent("NEW", utc(2025, 1, 1)), datedEvent("TIE-B", utc(2024, 1, 1))};
    std::stable_sort(events.begin(), events.end(), MacEvent::newestFirst);
    EXPECT_EQ(idsOf(events), (QStringList{"NEW", "TIE-A", "TIE-B", "OLD", "U1", "U2"}));
}

TEST(MacEventSummary, CountsEventsAndSpansTheirYears)
{
    struct Case {
        const char *name;
        QList<MacEvent> events;
        QString expected;
    };
    const Case cases[] = {
        {"none", {}, QStringLiteral("0 events")},
        {"one all-time event", {datedEvent("A", utc(2024, 5, 1), true)}, QStringLiteral("1 event")},
        {"one undated event", {datedEvent("A", std::nullopt)}, QStringLiteral("1 event")},
        {"all in one year",
         {datedEvent("A", utc(2024, 2, 1)), datedEvent("B", utc(2024, 6, 1)), datedEvent("C", utc(2024, 9, 1))},
         QStringLiteral("3 events · 2024")},
        {"undated among years, in any order",
         {datedEvent("A", utc(2024, 2, 1)), datedEvent("B", std::nullopt), datedEvent("C", utc(2019, 6, 1))},
         QStringLiteral("3 events · 2019–2024")},
        {"New Year's early hours in UTC are still the old year in New York",
         {datedEvent("A", at(2025, 1, 1, 3, 0))}, QStringLiteral("1 event · 2024")},
        {"an all-time event's date doesn't widen the span",
         {datedEvent("A", utc(2024, 2, 1)), datedEvent("B", utc(1999, 1, 5), true)},
         QStringLiteral("2 events · 2024")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eventYearsSummary(c.events), c.expected);
    }
}
