/*
 * Decodes stored JSON records of archives, events, shows, friends and photos, encodes them again,
 * and checks the text, equality and hash values derived from them. Two complete JSON literals are
 * the baseline: a test either round-trips one and compares compact text, or changes one key and
 * looks at whether decoding still succeeds. Small builders fill only the fields that a case
 * depends on. The last tests cover category text, scan states and list decoding that skips bad
 * elements. The default locale is process-wide state, so the test that changes it also resets it.
 */
#include "model/archive.h"
#include "model/archive_category.h"
#include "model/matched_photo.h"
#include "model/scan_state.h"
#include "model/json_fields.h"
#include "model/stored_json.h"
#include "platform/json_codec.h"
#include "support/json_text.h"
#include "support/sample_event.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// QJsonObject keeps its keys sorted, so two objects with equal content give equal bytes whatever
// order the literals list their keys in. A missing key, an extra key or a changed value makes the
// bytes differ.
QByteArray compact(const QJsonObject &value)
{
    return QJsonDocument(value).toJson(QJsonDocument::Compact);
}

// Only the kind is filled in. That is enough for tests that compare areas or look for the stored
// key.
AreaPayload areaOfKind(const char *kind)
{
    AreaPayload area;
    area.kind = QString::fromUtf8(kind);
    return area;
}

MatchedPhoto matchedItem(const char *id)
{
    MatchedPhoto item;
    item.id = QString::fromUtf8(id);
    return item;
}

// The expected instant comes from the codec's own conversion, so a comparison with it checks which
// number was read, not the epoch arithmetic.
QDateTime sinceReference(double seconds)
{
    return JsonCodec::fromReferenceSeconds(seconds);
}

// Every field present, as other editions write it: instants are seconds since
// 2001-01-01 UTC, UUIDs upper-case.
const char *kFullArchive = R"({
  "id": "0A1B2C3D-0000-4000-8000-00000000000A", "name": "Summer Tour", "ownerEmail": "o@example.com",
  "driveFolderId": "folder-1", "isOwner": true, "inviteCode": "TAVR-ABCD-1234", "shareLink": "https://x/y",
  "contributorPermission": "Can Add Events", "festivalName": "Fest",
  "eventIds": ["0A1B2C3D-0000-4000-8000-000000000001"],
  "archiveEvents": [{"id": "0A1B2C3D-0000-4000-8000-000000000002", "eventName": "Night One", "venue": "Hall",
                     "latitude": 40.5, "longitude": -73.25, "radiusKm": 2, "date": 770000000.5,
                     "endDate": 770086400, "allTime": false, "startTime": 770068800, "endTime": 770083200,
                     "isEnabled": true, "submissionsPaused": false, "locked": true}],
  "taggedFriends": [{"uid": "u1", "username": "sam", "email": "sam@example.com"}],
  "category": "music", "excludedEventIds": ["B", "A"], "privateUploads": false})";

// Fractions such as 770086400.25 and -0.125 are exact in binary, so they can return as the same
// text. The area is GeoJSON: longitude comes before latitude, and the ring ends on the point it
// started from.
const char *kFullShow = R"({
  "id": "0A1B2C3D-0000-4000-8000-000000000002", "eventName": "Finals", "venue": "Stadium",
  "date": 770000000, "endDate": 770086400.25, "allTime": false, "startTime": 770068800, "endTime": 770083200,
  "latitude": 51.5, "longitude": -0.125, "radiusKm": 1.5, "isEnabled": false, "festivalName": "Cup",
  "taggedFriends": [{"uid": "u1", "username": "sam", "email": "sam@example.com"}],
  "area": {"kind": "draw", "geo": {"type": "Polygon", "coordinates": [[[0, 51], [1, 51], [1, 52], [0, 51]]]}},
  "fromCourse": "Course A", "locked": true, "archiveId": "0A1B2C3D-0000-4000-8000-00000000000A"})";

} // namespace

TEST(ArchiveRecord, RoundTripsTheStoredWireFormExactly)
{
    const std::optional<Archive> archive = Archive::fromJson(jsonObject(kFullArchive));
    // Stops the test here when decoding fails, because the lines below dereference the optional.
    ASSERT_TRUE(archive);
    // The half second has to survive, so instants may not be rounded to whole seconds.
    EXPECT_EQ(archive->archiveEvents.first().date, sinceReference(770000000.5));
    EXPECT_EQ(archive->contributorPermission, ContributorPermission::canAddEvents);
    // Comparing the whole object catches a dropped, added or renamed key. Array order counts too:
    // excludedEventIds is stored as B, A and must not come back sorted.
    EXPECT_EQ(compact(archive->toJson()), compact(jsonObject(kFullArchive)));
}

TEST(ArchiveRecord, MissingListsReadEmptyAndAbsentOptionalsStayOut)
{
    // The id is given in lower case here and expected in upper case below: reading accepts both,
    // writing gives one form. The list eventIds is null and archiveEvents is missing altogether.
    const std::optional<Archive> archive = Archive::fromJson(jsonObject(R"({"id": "0a1b2c3d-0000-4000-8000-00000000000a",
        "name": "N", "ownerEmail": "o", "driveFolderId": "", "isOwner": false, "contributorPermission": "Upload Only",
        "eventIds": null})"));
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->eventIds.isEmpty());
    EXPECT_TRUE(archive->archiveEvents.isEmpty());
    EXPECT_FALSE(archive->inviteCode);
    // Lists and optionals differ when written. An empty eventIds or archiveEvents is stored as [],
    // while an unset optional such as inviteCode leaves no key at all.
    EXPECT_EQ(compact(archive->toJson()),
              compact(jsonObject(R"({"id": "0A1B2C3D-0000-4000-8000-00000000000A", "name": "N", "ownerEmail": "o",
                  "driveFolderId": "", "isOwner": false, "contributorPermission": "Upload Only", "eventIds": [],
                  "archiveEvents": []})")));
}

TEST(ArchiveRecord, BadRequiredValuesFailTheRecord)
{
    // Each case spoils one key of an otherwise complete record, so a failure can only come from
    // that key. An undefined value means that the key is removed.
    const struct Case {
        const char *name;
        const char *key;
        QJsonValue value;
    } cases[] = {
        {"unknown permission", "contributorPermission", QStringLiteral("Admin")},
        {"permission in lower case", "contributorPermission", QStringLiteral("upload only")},
        {"missing name", "name", QJsonValue(QJsonValue::Undefined)},
        {"isOwner as text", "isOwner", QStringLiteral("true")},
        {"lower-level event without venue", "archiveEvents", QJsonArray{QJsonObject{{"id", "X"}}}},
        {"eventIds not UUIDs", "eventIds", QJsonArray{QStringLiteral("nope")}},
    };
    for (const Case &c : cases) {
        // A fresh copy for each case keeps one bad value from hiding the effect of the next.
        QJsonObject stored = jsonObject(kFullArchive);
        if (c.value.isUndefined())
            stored.remove(QLatin1String(c.key));
        else
            stored.insert(QLatin1String(c.key), c.value);
        // One bad element inside archiveEvents or eventIds fails the whole archive. These lists
        // are not thinned out the way StoredJson::decodeList does it.
        EXPECT_FALSE(Archive::fromJson(stored)) << c.name;
    }
}

// The area and idFromRecord exist only in memory, so an event that carries them does not equal its
// own stored copy.
TEST(ArchiveEventRecord, AreaAndRecordIdentityAreNotStored)
{
    ArchiveEvent event = sampleEvent();
    event.area = areaOfKind("venue");
    event.idFromRecord = true;
    const QJsonObject stored = event.toJson();
    EXPECT_FALSE(stored.contains(u"area"));
    EXPECT_FALSE(stored.contains(u"idFromRecord"));
    const ArchiveEvent readBack = *ArchiveEvent::fromJson(stored);
    EXPECT_FALSE(readBack.area);
    EXPECT_FALSE(readBack.idFromRecord);
    EXPECT_NE(readBack, event);

    // Only the kind inside the area changes, which shows that equality looks into the area's
    // content and not just at whether there is one.
    ArchiveEvent otherArea = event;
    otherArea.area->kind = QStringLiteral("draw");
    EXPECT_NE(otherArea, event);
}

TEST(ArchiveEventRecord, AnUnreadableDayIsNeverWrittenAndReadsBackUnreadable)
{
    ArchiveEvent event = sampleEvent();
    // A default-constructed QDateTime is invalid and stands for a day that could not be read.
    event.date = QDateTime();
    const QJsonObject stored = event.toJson();
    // The key is left out instead of holding null or a made-up day.
    EXPECT_FALSE(stored.contains(u"date"));
    const std::optional<ArchiveEvent> readBack = ArchiveEvent::fromJson(stored);
    // A missing date does not fail the record, unlike a missing name or venue. The event loads and
    // reports the problem through hasReadableDate().
    ASSERT_TRUE(readBack);
    EXPECT_FALSE(readBack->hasReadableDate());
    // Two invalid dates count as equal, so the event still survives a round trip unchanged.
    EXPECT_EQ(*readBack, event);
    EXPECT_EQ(event.dateText(), QString());
    EXPECT_FALSE(event.asConcertShow().toJson().contains(u"date"));
}

TEST(EventTexts, DisplayNameAndDateText)
{
    // The expected texts use US English month names and order, so the result must not depend on
    // the machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime june1 = QDateTime(QDate(2026, 6, 1), QTime(12, 0)); // local noon
    const QDateTime june3 = june1.addDays(2);

    // An empty name leaves the venue alone, without the @ sign. A name of two spaces is not empty:
    // it is kept untrimmed, so "  " and " @ Stadium" join into three leading spaces. The last case
    // has an end date as well, but allTime wins and gives "All Time".
    const struct Case {
        const char *name;
        const char *venue;
        bool allTime;
        std::optional<QDateTime> endDate;
        const char *displayName;
        const char *dateText;
    } cases[] = {
        {"Finals", "Stadium", false, std::nullopt, "Finals @ Stadium", "Jun 1, 2026"},
        {"", "Stadium", false, june3, "Stadium", "Jun 1, 2026 – Jun 3, 2026"},
        {"  ", "Stadium", true, june3, "   @ Stadium", "All Time"},
    };
    for (const Case &c : cases) {
        ArchiveEvent event = sampleEvent();
        event.eventName = QString::fromUtf8(c.name);
        event.venue = QString::fromUtf8(c.venue);
        event.allTime = c.allTime;
        event.date = june1;
        event.endDate = c.endDate;
        EXPECT_EQ(event.displayName(), QString::fromUtf8(c.displayName));
        EXPECT_EQ(event.dateText(), QString::fromUtf8(c.dateText));
        // The converted show must read exactly like the event it came from.
        EXPECT_EQ(event.asConcertShow().displayName(), QString::fromUtf8(c.displayName));
        EXPECT_EQ(event.asConcertShow().dateText(), QString::fromUtf8(c.dateText));
    }
    // The loop uses EXPECT and not ASSERT, so this reset is reached even after a mismatch, and
    // later tests do not inherit US English.
    QLocale::setDefault(QLocale::system());
}

TEST(ArchiveEventRecord, AsConcertShowIsEnabledUnlockedAndUnlinked)
{
    // The flags are set to the opposite of what the show should have, so copying them across would
    // fail the test.
    ArchiveEvent event = sampleEvent();
    event.isEnabled = false;
    event.locked = true;
    event.submissionsPaused = true;
    event.area = areaOfKind("route");
    const ConcertShow show = event.asConcertShow();
    EXPECT_TRUE(show.isEnabled);
    // ConcertShow::locked is an optional, so this checks that it is unset, not that it holds
    // false.
    EXPECT_FALSE(show.locked);
    EXPECT_FALSE(show.archiveId);
    EXPECT_FALSE(show.festivalName);
    EXPECT_EQ(show.area, event.area);
    EXPECT_EQ(show.id, event.id);
    EXPECT_EQ(show.date, event.date);
    EXPECT_EQ(show.radiusKm, event.radiusKm);
}

TEST(ConcertShowRecord, RoundTripsTheStoredWireFormExactly)
{
    const std::optional<ConcertShow> show = ConcertShow::fromJson(jsonObject(kFullShow));
    ASSERT_TRUE(show);
    EXPECT_EQ(compact(show->toJson()), compact(jsonObject(kFullShow)));
    // Compares the values as well as the text, so the decoded form of the written JSON must also
    // match.
    EXPECT_EQ(*ConcertShow::fromJson(show->toJson()), *show);

    // Clears the nine optional fields and keeps the rest.
    ConcertShow minimal = *show;
    minimal.endDate = minimal.startTime = minimal.endTime = std::nullopt;
    minimal.festivalName = minimal.fromCourse = std::nullopt;
    minimal.taggedFriends.reset();
    minimal.area.reset();
    minimal.locked.reset();
    minimal.archiveId.reset();
    // Of the 18 keys in the full show, nine optional ones are gone. That leaves id, eventName,
    // venue, date, allTime, latitude, longitude, radiusKm and isEnabled.
    EXPECT_EQ(minimal.toJson().size(), 9);
    EXPECT_EQ(*ConcertShow::fromJson(minimal.toJson()), minimal);
}

TEST(ConcertShowRecord, RequiredKeysAndEquality)
{
    // The date is not in this list, since a record without one still loads, as the unreadable-day
    // test shows for events.
    for (const char *key : {"id", "eventName", "venue", "allTime", "latitude", "longitude", "radiusKm", "isEnabled"}) {
        QJsonObject stored = jsonObject(kFullShow);
        stored.remove(QLatin1String(key));
        EXPECT_FALSE(ConcertShow::fromJson(stored)) << key;
    }
    // A null optional is treated like an absent one and does not fail the record.
    QJsonObject nullOptionals = jsonObject(kFullShow);
    for (const char *key : {"endDate", "festivalName", "taggedFriends", "area", "fromCourse", "locked", "archiveId"})
        nullOptionals.insert(QLatin1String(key), QJsonValue::Null);
    EXPECT_TRUE(ConcertShow::fromJson(nullOptionals));

    ConcertShow show = *ConcertShow::fromJson(jsonObject(kFullShow));
    // NaN is unequal to itself, so a show with such a radius differs even from itself. Code that
    // looks for changes by comparing shows would see one every time.
    show.radiusKm = std::nan("");
    EXPECT_NE(show, show);
}

// A uid stored as a number is refused, not turned into text.
TEST(TaggedFriendRecord, AllThreeKeysAreRequired)
{
    EXPECT_TRUE(TaggedFriend::fromJson(jsonObject(R"({"uid": "u", "username": "n", "email": "e"})")));
    EXPECT_FALSE(TaggedFriend::fromJson(jsonObject(R"({"uid": "u", "username": "n"})")));
    EXPECT_FALSE(TaggedFriend::fromJson(jsonObject(R"({"uid": 1, "username": "n", "email": "e"})")));
}

// Selection, partial state and the asset play no part in equality. The hash has to follow the same
// rule, because equal items with different hashes would break QSet and QHash lookups.
TEST(MatchedPhotoRecord, IdentityIsTheIdAlone)
{
    MatchedPhoto selected = matchedItem("asset-1|E621");
    selected.asset = PhotoAsset{QStringLiteral("asset-1"), 0};
    selected.isSelected = true;
    MatchedPhoto unselected = selected;
    unselected.isSelected = false;
    unselected.partial = true;
    EXPECT_EQ(selected, unselected);
    EXPECT_EQ(qHash(selected), qHash(unselected));
}

TEST(MatchedPhotoRecord, DurationText)
{
    // The file's duration wins over the asset's: 59.99 against 600 gives 0:59. Seconds are cut
    // off, not rounded, so 75.9 reads 1:15. Minutes run on past the hour: 3725 is 62 * 60 + 5 and
    // reads 62:05. Photos and unusable durations give no text.
    const struct Case {
        bool isVideo;
        std::optional<double> fileSeconds;
        double assetSeconds;
        std::optional<QString> expected;
    } cases[] = {
        {true, std::nullopt, 75.9, QStringLiteral("1:15")},
        {true, std::nullopt, 5, QStringLiteral("0:05")},
        {true, 59.99, 600, QStringLiteral("0:59")},
        {true, std::nullopt, std::nan(""), std::nullopt},
        {false, std::nullopt, 30, std::nullopt},
        {true, std::nullopt, 60, QStringLiteral("1:00")},
        {true, std::nullopt, 3725, QStringLiteral("62:05")},
        // Damaged metadata: never converted to an integer.
        {true, std::nullopt, 1e300, std::nullopt},
        {true, std::nullopt, std::numeric_limits<double>::infinity(), std::nullopt},
        {true, std::nullopt, -5, std::nullopt},
    };
    for (const Case &c : cases) {
        MatchedPhoto item = matchedItem("x");
        item.isVideo = c.isVideo;
        item.asset = PhotoAsset{QStringLiteral("a"), c.assetSeconds};
        // Without fileSeconds the item has no file at all, so the duration must come from the
        // asset.
        if (c.fileSeconds) {
            item.file = LVFileSource{};
            item.file->duration = *c.fileSeconds;
        }
        EXPECT_EQ(item.durationText(), c.expected);
    }
}

TEST(ArchiveCategoryText, ExactTextOnly)
{
    EXPECT_EQ(archiveCategoryFromText(QStringLiteral("wedding")), ArchiveCategory::wedding);
    // Matching is case-sensitive, so a capital letter makes the text unknown.
    EXPECT_EQ(archiveCategoryFromText(QStringLiteral("Music")), std::nullopt);
    EXPECT_EQ(archiveCategoryFromText(std::optional<QString>()), std::nullopt);
    // Each listed category must read back from its own text, which catches an entry added to only
    // one of the two directions.
    for (ArchiveCategory category : allArchiveCategories)
        EXPECT_EQ(archiveCategoryFromText(archiveCategoryText(category)), category);
}

// States of the same phase differ when a progress, count or message differs. Phases without a
// payload are told apart by the phase alone.
TEST(ScanStateValue, EqualityComparesThePhaseThenItsPayload)
{
    EXPECT_EQ(ScanState::scanning(0.5, 10), ScanState::scanning(0.5, 10));
    EXPECT_NE(ScanState::scanning(0.5, 10), ScanState::scanning(0.25, 10));
    EXPECT_NE(ScanState::complete(3), ScanState::complete(4));
    EXPECT_NE(ScanState::idle(), ScanState::matching());
    EXPECT_EQ(ScanState::error(QStringLiteral("x")), ScanState::error(QStringLiteral("x")));
}

namespace {
// A minimal record type for the list test. Its fromJson returns an empty optional to reject an
// element.
struct Named {
    QString name;
    static std::optional<Named> fromJson(const QJsonObject &object)
    {
        // The type is checked first because toString() would turn a number or a missing key into
        // an empty string, and the bad element would pass.
        if (!object.value(u"name").isString())
            return std::nullopt;
        return Named{object.value(u"name").toString()};
    }
};
} // namespace

TEST(StoredJson, ListDecodingDropsOnlyTheBadElements)
{
    // Of the five elements, 3 and null are not objects and {"name":7} is refused by Named. That
    // leaves a and b, in their stored order.
    const StoredJson::DecodedList<Named> stored = StoredJson::decodeList<Named>(
        R"([{"name":"a"}, 3, {"name":7}, null, {"name":"b"}])", JsonFields::typedElement<Named>);
    ASSERT_TRUE(stored.records);
    const QList<Named> &decoded = *stored.records;
    ASSERT_EQ(decoded.size(), 2);
    EXPECT_EQ(decoded[0].name, u"a");
    EXPECT_EQ(decoded[1].name, u"b");
    // Set because elements were dropped, although the good ones were still returned.
    EXPECT_TRUE(stored.needsSetAside);
}
