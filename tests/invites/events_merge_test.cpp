#include "invites/events_merge.h"

#include "support/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
const QUuid kId1 = QUuid::fromString(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
const QUuid kId2 = QUuid::fromString(QStringLiteral("0B5C7C8A-1111-4222-8333-444455556666"));

QList<QJsonObject> entries(const char *text)
{
    return EventsMerge::parseStored(json(text));
}

QByteArray compact(const QList<QJsonObject> &list)
{
    QJsonArray array;
    for (const QJsonObject &entry : list)
        array.append(entry);
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

ArchiveEvent event(QUuid id, const char *venue = "Hall", double latitude = 40, double longitude = -73)
{
    ArchiveEvent e;
    e.id = id;
    e.eventName = QStringLiteral("Night");
    e.venue = QString::fromUtf8(venue);
    e.latitude = latitude;
    e.longitude = longitude;
    e.radiusKm = 1;
    e.date = QDateTime(QDate(2025, 6, 1), QTime(19, 0), Qt::UTC);
    return e;
}

// The stored form of event(kId1) as this program writes it.
const char *kStoredNight = R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "isEnabled": true, "name": "Night",
    "venue": "Hall", "latitude": 40, "longitude": -73, "radiusKm": 1, "dateISO": "2025-06-01T19:00:00Z"})";
} // namespace

TEST(EventsMergeTest, StoredListsReadAsArraysOrPositionKeyedObjects)
{
    struct Case {
        const char *stored;
        QStringList names;
    };
    const Case cases[] = {
        {R"({"0": {"name": "a"}, "1": {"name": "b"}, "10": {"name": "d"}, "2": {"name": "c"}})", {"a", "b", "c", "d"}},
        {R"({"x": {"name": "z"}, "-1": {"name": "a"}, "+3": {"name": "c"}, "2": {"name": "b"}})", {"a", "b", "c", "z"}},
        {R"([null, {"name": "a"}, null, 5, "text", {"name": "b"}])", {"a", "b"}},
        {"null", {}},
        {"42", {}},
    };
    for (const Case &c : cases) {
        QStringList names;
        for (const QJsonObject &entry : entries(c.stored))
            names.append(entry.value(QStringLiteral("name")).toString());
        EXPECT_EQ(names, c.names) << c.stored;
    }
    EXPECT_TRUE(EventsMerge::parseStored(QJsonValue(QJsonValue::Undefined)).isEmpty());
}

TEST(EventsMergeTest, NewEventsAreAppendedWithOnlyTheKeysTheyHave)
{
    ArchiveEvent paused = event(kId2, "Park");
    paused.submissionsPaused = true;
    paused.isEnabled = false;
    paused.allTime = true;
    paused.endTime = QDateTime(QDate(2025, 6, 1), QTime(23, 0), Qt::UTC);
    paused.area = AreaPayload{QStringLiteral("draw"), std::nullopt, std::nullopt, 0.1, std::nullopt, std::nullopt,
                              std::nullopt};

    const QList<QJsonObject> merged =
        EventsMerge::merge(entries(R"([{"name": "kept", "venue": "x", "custom": 1}])"), {event(kId1), paused}, {});
    EXPECT_EQ(compact(merged), compact(entries((QByteArray(R"([{"name": "kept", "venue": "x", "custom": 1},)") + kStoredNight
                                                + R"(,{"id": "0B5C7C8A-1111-4222-8333-444455556666", "isEnabled": false,
        "submissionsPaused": true, "name": "Night", "venue": "Park", "latitude": 40, "longitude": -73, "radiusKm": 1,
        "allTime": true, "dateISO": "2025-06-01T19:00:00Z", "endTimeISO": "2025-06-01T23:00:00Z",
        "area": {"kind": "draw", "cushionKm": 0.1}}])")
                                                   .constData())));
}

TEST(EventsMergeTest, ExistingEntriesAreMatchedAndKeepOtherClientsFlags)
{
    struct Case {
        const char *name;
        const char *stored;
        QList<ArchiveEvent> events;
        QList<QUuid> removed;
        const char *expected;
        QSet<QUuid> editsOnly = {};
    };
    ArchiveEvent renamed = event(kId1);
    renamed.eventName = QStringLiteral("Renamed");
    renamed.isEnabled = true;
    renamed.submissionsPaused = false;
    renamed.date = renamed.date.addMSecs(400);

    const Case cases[] = {
        {"lower-case id matched, its case and foreign flags kept",
         R"([{"id": "e621e1f8-c36c-495a-93fc-0c247a3e6e5f", "name": "Night", "venue": "Hall", "latitude": 40,
              "longitude": -73, "radiusKm": 1, "dateISO": "2025-06-01T19:00:00Z", "isEnabled": false,
              "submissionsPaused": true, "custom": {"a": 1}}])",
         {renamed}, {},
         R"([{"id": "e621e1f8-c36c-495a-93fc-0c247a3e6e5f", "name": "Renamed", "venue": "Hall", "latitude": 40,
              "longitude": -73, "radiusKm": 1, "dateISO": "2025-06-01T19:00:00Z", "isEnabled": false,
              "submissionsPaused": true, "custom": {"a": 1}}])"},
        {"single unkeyed entry at the venue on the day gains the id",
         R"([{"name": "Old", "venue": "HALL", "dateISO": "2025-06-01T00:00:00.5Z", "allTime": false}])",
         {event(kId1)}, {},
         R"([{"name": "Night", "venue": "Hall", "latitude": 40, "longitude": -73, "radiusKm": 1,
              "dateISO": "2025-06-01T19:00:00Z", "allTime": false, "id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}])"},
        {"two unkeyed candidates: appended as new",
         R"([{"name": "A", "venue": "hall", "dateISO": "2025-06-01T10:00:00Z"},
             {"name": "B", "venue": "Hall", "dateISO": "2025-06-01T12:00:00Z"}])",
         {event(kId1)}, {},
         R"([{"name": "A", "venue": "hall", "dateISO": "2025-06-01T10:00:00Z"},
             {"name": "B", "venue": "Hall", "dateISO": "2025-06-01T12:00:00Z"}, )"
         R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "isEnabled": true, "name": "Night", "venue": "Hall",
             "latitude": 40, "longitude": -73, "radiusKm": 1, "dateISO": "2025-06-01T19:00:00Z"}])"},
        {"locked entry neither changed nor removed",
         R"([{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "Night", "venue": "Hall", "locked": true}])",
         {renamed}, {kId1},
         R"([{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "Night", "venue": "Hall", "locked": true}])"},
        {"removed and listed: dropped, then appended anew",
         R"([{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "Old", "venue": "Hall", "isEnabled": false},
             {"id": "0B5C7C8A-1111-4222-8333-444455556666", "name": "Other", "venue": "Park"}])",
         {event(kId1)}, {kId1},
         R"([{"id": "0B5C7C8A-1111-4222-8333-444455556666", "name": "Other", "venue": "Park"}, )"
         R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "isEnabled": true, "name": "Night", "venue": "Hall",
             "latitude": 40, "longitude": -73, "radiusKm": 1, "dateISO": "2025-06-01T19:00:00Z"}])"},
        {"dates: unreadable rewritten, gone removed, all-time set",
         R"([{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "Night", "venue": "Hall", "latitude": 40,
              "longitude": -73, "radiusKm": 1, "dateISO": "2025-06-01", "endDateISO": "2025-06-02T00:00:00Z",
              "startTimeISO": "2025-06-01T18:00:00Z"}])",
         {event(kId1)}, {},
         R"([{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "Night", "venue": "Hall", "latitude": 40,
              "longitude": -73, "radiusKm": 1, "dateISO": "2025-06-01T19:00:00Z"}])"},
        {"an edit of an entry removed elsewhere is dropped",
         R"([{"id": "0B5C7C8A-1111-4222-8333-444455556666", "name": "Other", "venue": "Park"}])",
         {renamed}, {},
         R"([{"id": "0B5C7C8A-1111-4222-8333-444455556666", "name": "Other", "venue": "Park"}])", {kId1}},
        {"an edit still finds its unkeyed entry",
         R"([{"name": "Old", "venue": "Hall", "dateISO": "2025-06-01T19:00:00Z"}])",
         {event(kId1)}, {},
         R"([{"name": "Night", "venue": "Hall", "latitude": 40, "longitude": -73, "radiusKm": 1,
              "dateISO": "2025-06-01T19:00:00Z", "id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}])", {kId1}},
    };
    for (const Case &c : cases) {
        const QList<QJsonObject> merged = EventsMerge::merge(entries(c.stored), c.events, c.removed, c.editsOnly);
        EXPECT_EQ(compact(merged), compact(entries(c.expected))) << c.name;
        // Applying the same edits again changes nothing.
        EXPECT_EQ(compact(EventsMerge::merge(merged, c.events, c.removed, c.editsOnly)), compact(merged)) << c.name;
    }
}

TEST(EventsMergeTest, VenueOutlineIsDroppedOnlyWhenTheVenueMoved)
{
    // 0.0004° of latitude is about 44 m, 0.0006° about 67 m.
    struct Case {
        const char *kind;
        double newLatitude;
        bool areaKept;
    };
    const Case cases[] = {
        {"venue", 40.0004, true},
        {"venue", 40.0006, false},
        {"route", 41, true},
        {"region", 41, true},
    };
    for (const Case &c : cases) {
        QJsonObject stored = json(kStoredNight).toObject();
        stored.insert(QStringLiteral("area"), QJsonObject{{QStringLiteral("kind"), QString::fromUtf8(c.kind)}});
        const QList<QJsonObject> merged = EventsMerge::merge({stored}, {event(kId1, "Hall", c.newLatitude)}, {});
        EXPECT_EQ(merged.first().contains(QStringLiteral("area")), c.areaKept) << c.kind << " " << c.newLatitude;
        EXPECT_EQ(merged.first().value(QStringLiteral("latitude")).toDouble(), c.newLatitude);
    }
}

TEST(EventsMergeTest, AnEventWhoseDateCouldNotBeReadKeepsTheStoredDay)
{
    ArchiveEvent undated = event(kId1);
    undated.date = QDateTime();
    QJsonObject stored = json(kStoredNight).toObject();
    stored.insert(QStringLiteral("dateISO"), QStringLiteral("2025-06-01T19:00:00.123+01:00x"));
    const QList<QJsonObject> merged = EventsMerge::merge({stored}, {undated}, {});
    EXPECT_EQ(merged.first().value(QStringLiteral("dateISO")).toString(), u"2025-06-01T19:00:00.123+01:00x");
    // With no day of its own it never claims an unkeyed entry either.
    const QJsonObject unkeyed = json(R"({"name": "x", "venue": "Hall", "dateISO": ""})").toObject();
    EXPECT_FALSE(EventsMerge::matchesUnkeyedEvent(unkeyed, undated));
}
