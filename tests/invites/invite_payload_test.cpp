#include "invites/invite_payload.h"

#include "support/json_text.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>

namespace {
QByteArray compact(const QJsonObject &value)
{
    return QJsonDocument(value).toJson(QJsonDocument::Compact);
}

// A record as another edition stores it, with the record-keeping keys this
// client reads but never writes ("managers") and the older "dateString".
const char *kStoredRecord = R"({
  "code": "TAVR-ABCD-1234", "archiveName": "Summer Tour", "ownerEmail": "Owner@Example.com",
  "driveFolderId": "folder-1", "contributorPermission": "Can Add Events", "festivalName": "Fest",
  "createdAt": "2025-03-01T10:00:00Z", "category": "music", "status": "lapsed",
  "retiredAt": "2025-04-01T10:00:00Z", "submissionsPaused": false, "provisioned": true,
  "managers": {"uid1": "a@example.com"}, "privateUploads": true, "thankYouMessage": "Thanks!",
  "galleryEnabled": true, "unknownKey": 5,
  "events": [
    {"name": "Night One", "venue": "Hall", "latitude": 40, "longitude": -73.5, "radiusKm": 2.5,
     "dateISO": "2025-06-01T00:00:00Z", "endDateISO": "2025-06-02T00:00:00Z", "allTime": false,
     "startTimeISO": "2025-06-01T19:00:00Z", "endTimeISO": "2025-06-01T23:00:00Z",
     "area": {"kind": "route", "label": "Course", "cushionKm": 0.2, "widthKm": 0.1, "routeId": "r1",
              "geo": {"type": "LineString", "coordinates": [[-73.5, 40.0], [-73.6, 40.1]]},
              "pieces": [{"lat": 40, "lon": -73.5, "radiusKm": 0.3, "label": "Start area"}, {"lat": 40.1, "lon": -73.6}]},
     "id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "isEnabled": true, "submissionsPaused": true, "locked": false},
    {"name": "", "venue": "Park", "dateString": "2025-07-04T00:00:00Z"}
  ]})";

// The same record as this client writes it back.
const char *kWrittenRecord = R"({
  "code": "TAVR-ABCD-1234", "archiveName": "Summer Tour", "ownerEmail": "Owner@Example.com",
  "driveFolderId": "folder-1", "contributorPermission": "Can Add Events", "festivalName": "Fest",
  "createdAt": "2025-03-01T10:00:00Z", "category": "music", "status": "lapsed",
  "retiredAt": "2025-04-01T10:00:00Z", "submissionsPaused": false, "provisioned": true,
  "privateUploads": true, "thankYouMessage": "Thanks!", "galleryEnabled": true,
  "events": [
    {"name": "Night One", "venue": "Hall", "latitude": 40, "longitude": -73.5, "radiusKm": 2.5,
     "dateISO": "2025-06-01T00:00:00Z", "endDateISO": "2025-06-02T00:00:00Z", "allTime": false,
     "startTimeISO": "2025-06-01T19:00:00Z", "endTimeISO": "2025-06-01T23:00:00Z",
     "area": {"kind": "route", "label": "Course", "cushionKm": 0.2, "widthKm": 0.1, "routeId": "r1",
              "geo": {"type": "LineString", "coordinates": [[-73.5, 40.0], [-73.6, 40.1]]},
              "pieces": [{"lat": 40, "lon": -73.5, "radiusKm": 0.3, "label": "Start area"}, {"lat": 40.1, "lon": -73.6}]},
     "id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "isEnabled": true, "submissionsPaused": true, "locked": false},
    {"name": "", "venue": "Park", "latitude": 0, "longitude": 0, "radiusKm": 1,
     "dateISO": "2025-07-04T00:00:00Z", "allTime": false}
  ]})";
} // namespace

TEST(InvitePayload, WritesBackTheStoredWireForm)
{
    const std::optional<InvitePayload> record = InvitePayload::fromJson(jsonObject(kStoredRecord));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->managers->value(QStringLiteral("uid1")), QStringLiteral("a@example.com"));
    EXPECT_EQ(compact(record->toJson()), compact(jsonObject(kWrittenRecord)));
}

TEST(InvitePayload, StrictReadingFailsTheWholeRecord)
{
    const struct Case {
        const char *name;
        const char *events;
    } cases[] = {
        {"events is a number", R"("events": 3)"},
        {"event is a number", R"("events": [3])"},
        {"event lacks a venue", R"("events": [{"name": "A"}])"},
        {"latitude in quotes", R"("events": [{"name": "A", "venue": "V", "latitude": "40.1"}])"},
        {"allTime as 1", R"("events": [{"name": "A", "venue": "V", "allTime": 1}])"},
        {"dateString of wrong type", R"("events": [{"name": "A", "venue": "V", "dateString": 5}])"},
        {"object keyed by non-positions", R"("events": {"a": {"name": "A", "venue": "V"}})"},
    };
    for (const Case &c : cases) {
        QByteArray json = R"({"code": "C", "archiveName": "N", "ownerEmail": "e", "driveFolderId": "",
                              "contributorPermission": "Upload Only", "createdAt": "2025-01-01T00:00:00Z")";
        json += QByteArray(", ") + c.events + "}";
        EXPECT_FALSE(InvitePayload::fromJson(jsonObject(json.constData()))) << c.name;
    }
    EXPECT_FALSE(InvitePayload::fromJson(jsonObject(R"({"code": "C", "archiveName": "N", "ownerEmail": "e",
        "driveFolderId": "", "contributorPermission": "Upload Only", "events": []})")))
        << "no createdAt";
    EXPECT_FALSE(InvitePayload::fromJson(jsonObject(R"({"code": "C", "archiveName": "N", "ownerEmail": "e",
        "driveFolderId": "", "contributorPermission": "Upload Only", "createdAt": "x", "events": [],
        "managers": {"u": 1}})")))
        << "manager that is not text";
}

TEST(InvitePayload, EventsReadAsArrayOrPositionKeyedObjectSkippingHoles)
{
    const struct Case {
        const char *name;
        const char *events;
        QStringList names;
    } cases[] = {
        {"empty array", "[]", {}},
        // The database keeps no empty lists, so a record without events has no key.
        {"no key", nullptr, {}},
        {"null", "null", {}},
        {"array with holes", R"([null, {"name": "A", "venue": "V"}, null, {"name": "B", "venue": "V"}])",
         {"A", "B"}},
        {"object in numeric order", R"({"10": {"name": "C", "venue": "V"}, "2": {"name": "B", "venue": "V"},
                                         "0": {"name": "A", "venue": "V"}, "5": null})",
         {"A", "B", "C"}},
    };
    for (const Case &c : cases) {
        QByteArray json = QByteArray(R"({"code": "C", "archiveName": "N", "ownerEmail": "e",
            "driveFolderId": "", "contributorPermission": "x", "createdAt": "t")");
        if (c.events)
            json += QByteArray(R"(, "events": )") + c.events;
        json += "}";
        const std::optional<InvitePayload> record = InvitePayload::fromJson(jsonObject(json.constData()));
        ASSERT_TRUE(record) << c.name;
        QStringList names;
        for (const EventPayload &event : record->events)
            names.append(event.name);
        EXPECT_EQ(names, c.names) << c.name;
    }
}

TEST(EventPayload, DefaultsAndLenientFields)
{
    const std::optional<EventPayload> bare = EventPayload::fromJson(jsonObject(R"({"name": "A", "venue": "V"})"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->latitude, 0.0);
    EXPECT_EQ(bare->longitude, 0.0);
    EXPECT_EQ(bare->radiusKm, 1.0);
    EXPECT_EQ(bare->dateISO, QString());
    EXPECT_FALSE(bare->allTime);
    EXPECT_EQ(compact(bare->toJson()),
              compact(jsonObject(R"({"name": "A", "venue": "V", "latitude": 0, "longitude": 0, "radiusKm": 1,
                                 "dateISO": "", "allTime": false})")));

    // Unreadable optional extras leave only that field out; the event survives.
    const std::optional<EventPayload> odd = EventPayload::fromJson(jsonObject(R"({"name": "A", "venue": "V",
        "id": 12, "isEnabled": "true", "submissionsPaused": 1, "locked": null,
        "area": {"label": "no kind"}})"));
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->id);
    EXPECT_FALSE(odd->isEnabled);
    EXPECT_FALSE(odd->submissionsPaused);
    EXPECT_FALSE(odd->locked);
    EXPECT_FALSE(odd->area);

    const std::optional<EventPayload> badPiece = EventPayload::fromJson(jsonObject(R"({"name": "A", "venue": "V",
        "area": {"kind": "venue", "pieces": [{"lat": 1}]}})"));
    ASSERT_TRUE(badPiece);
    EXPECT_FALSE(badPiece->area);
}

TEST(GeoPayload, CoordinatesFollowTheTypeText)
{
    const struct Case {
        const char *json;
        bool hasCoordinates;
    } cases[] = {
        {R"({"type": "LineString", "coordinates": [[1, 2], [3, 4]]})", true},
        {R"({"type": "Polygon", "coordinates": [[[1, 2], [3, 4], [5, 6], [1, 2]]]})", true},
        {R"({"type": "MultiPolygon", "coordinates": [[[[1, 2], [3, 4], [5, 6], [1, 2]]], [[[7, 8]]]]})", true},
        {R"({"type": "Point", "coordinates": [1, 2]})", false},
        {R"({"type": "Polygon", "coordinates": [[1, 2], [3, 4]]})", false},
        {R"({"type": "polygon", "coordinates": [[[1, 2]]]})", false},
        {R"({"type": "LineString"})", false},
    };
    for (const Case &c : cases) {
        const QJsonObject stored = jsonObject(c.json);
        const std::optional<GeoPayload> geo = GeoPayload::fromJson(stored);
        ASSERT_TRUE(geo) << c.json;
        EXPECT_EQ(geo->type, stored.value(u"type").toString());
        QJsonObject expected = stored;
        if (!c.hasCoordinates)
            expected.remove(u"coordinates");
        EXPECT_EQ(geo->toJson(), expected) << c.json;
    }
    EXPECT_FALSE(GeoPayload::fromJson(jsonObject(R"({"coordinates": []})")));

    // A malformed polygon leaves its area intact, just without coordinates.
    const std::optional<AreaPayload> area =
        AreaPayload::fromJson(jsonObject(R"({"kind": "draw", "geo": {"type": "Polygon", "coordinates": [[1, 2]]}})"));
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->geo->polygon);
}

TEST(AreaPayload, EqualityComparesEveryFieldAndNaNEqualsNothing)
{
    const AreaPayload area = *AreaPayload::fromJson(jsonObject(R"({"kind": "draw", "cushionKm": 0.1,
        "geo": {"type": "LineString", "coordinates": [[1, 2], [3, 4]]}, "pieces": [{"lat": 1, "lon": 2}]})"));
    EXPECT_EQ(area, area);

    AreaPayload relabelled = area;
    relabelled.pieces->first().label = QStringLiteral("Start area");
    EXPECT_NE(area, relabelled);

    AreaPayload noCushion = area;
    noCushion.cushionKm.reset();
    EXPECT_NE(area, noCushion);

    AreaPayload withNaN = area;
    (*withNaN.geo->line)[0][0] = std::nan("");
    EXPECT_NE(withNaN, withNaN);
}
