// Reading and writing the lists of the user's cloud record.
#include "account/cloud_record_codec.h"
#include "account/sync_error.h"
#include "platform/json_codec.h"

#include "support/json_text.h"
#include "support/sample_event.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
// Builds one contribution entry as JSON text. The extra text is pasted in just before the closing
// brace, so it must start with a comma or be empty; passing "" gives an entry without
// driveFolderId.
QByteArray contribution(const char *id, const char *extra = R"(,"driveFolderId":"f")")
{
    // uploadSummaries is already in the fixed part, so an extra that names it again puts the key
    // in twice. The tests that do this count on the later value being the one read.
    return QByteArray(R"({"id":")") + id
        + R"(","archiveName":"Tour","ownerEmail":"o@example.com","inviteCode":"","archiveEvents":[],)"
          R"("joinedAt":"2026-01-01T00:00:00Z","uploadSummaries":[])"
        + extra + "}";
}

// The ids differ only in the last digit, so a check on one id tells which entry survived and where
// it ended up.
const char *kId1 = "00000000-0000-4000-8000-000000000001";
const char *kId2 = "00000000-0000-4000-8000-000000000002";
const char *kId3 = "00000000-0000-4000-8000-000000000003";
} // namespace

// Runs decodeInto over bodies that separate three outcomes: a readable absent list, a readable
// list that may be empty, and an unreadable body. It then checks the order of the entries that
// remain.
TEST(CloudRecordCodec, ListsReadEntryByEntryAndTellAbsentFromUnreadable)
{
    struct Case {
        const char *name;
        CloudList list;
        QByteArray body;
        bool readable;
        // Empty both for a JSON null and for an unreadable body, so only the readable flag tells
        // those two apart. A value of 0 means the list is there and has no entries.
        std::optional<qsizetype> entries; // nothing: the list is absent
        // Entries left out of the record but handed back in decoded.kept, so that encode can write
        // them out again. Null entries count neither here nor in entries.
        qsizetype kept;
    };
    // Contributions are judged one by one: of three entries with the middle one lacking its
    // folder, two are read and one is kept. Upload keys are judged as a whole, so a single number
    // among them loses the list and nothing is kept.
    const Case cases[] = {
        {"null is no list", CloudList::contributions, "null", true, std::nullopt, 0},
        {"an empty array is an empty list", CloudList::contributions, "[]", true, 0, 0},
        {"an entry without a folder is set aside, the rest kept in order", CloudList::contributions,
         "[" + contribution(kId1) + "," + contribution(kId2, "") + "," + contribution(kId3) + "]", true, 2, 1},
        {"an entry without tallies is set aside", CloudList::contributions,
         "[" + contribution(kId1, R"(,"driveFolderId":"f","uploadSummaries":null)") + "]", true, 0, 1},
        {"null entries are dropped", CloudList::contributions, "[null," + contribution(kId1) + ",null]", true, 1, 0},
        {"an object keyed 0, 1 is unreadable", CloudList::contributions, "{\"0\":" + contribution(kId1) + "}", false,
         std::nullopt, 0},
        {"text that isn't JSON is unreadable", CloudList::ownedArchives, "[{", false, std::nullopt, 0},
        {"upload keys are texts", CloudList::uploadHistory, R"(["a::d","b::d"])", true, 2, 0},
        {"one number makes the upload keys unreadable", CloudList::uploadHistory, R"(["a::d",7])", false,
         std::nullopt, 0},
    };
    // Each case decodes into a fresh record, so a list filled by one case can't be mistaken for
    // the result of the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CloudUserData record;
        const CloudRecordCodec::DecodedList decoded = CloudRecordCodec::decodeInto(record, c.list, c.body);
        EXPECT_EQ(decoded.readable, c.readable);
        EXPECT_EQ(decoded.kept.size(), c.kept);
        // Picks the size of the list the case decoded. An absent list stays nullopt instead of
        // becoming 0, which is what lets the null and "[]" cases differ.
        const std::optional<qsizetype> size = c.list == CloudList::uploadHistory
            ? (record.uploadHistory ? std::optional(record.uploadHistory->size()) : std::nullopt)
            : (record.contributions ? std::optional(record.contributions->size())
                                    : record.ownedArchives ? std::optional(record.ownedArchives->size()) : std::nullopt);
        EXPECT_EQ(size, c.entries);
    }

    // The table checks only counts. Here the same three entries show which ones stay: with the
    // middle one set aside, the third moves up to index 1.
    CloudUserData ordered;
    CloudRecordCodec::decodeInto(ordered, CloudList::contributions,
                                 "[" + contribution(kId1) + "," + contribution(kId2, "") + "," + contribution(kId3) + "]");
    ASSERT_EQ(ordered.contributions->size(), 2);
    EXPECT_EQ(JsonCodec::uuidText(ordered.contributions->at(1).record.id), QString::fromLatin1(kId3));
}

// Decodes one full entry, then encodes the same record and looks at the JSON, so both directions
// are held to the same field rules.
TEST(CloudRecordCodec, TalliesAndOptionalFieldsRoundTrip)
{
    CloudUserData record;
    CloudRecordCodec::decodeInto(
        record, CloudList::contributions,
        "[" + contribution(kId1, R"(,"driveFolderId":"f","festivalName":"Fest","uploadSummaries":[)"
                                 R"({"eventName":"Night","eventVenue":"Hall","itemCount":12,"lastUploadAt":"x"}])")
            + "]");
    ASSERT_TRUE(record.contributions);
    ASSERT_EQ(record.contributions->size(), 1);
    const CloudContribution &entry = record.contributions->first();
    EXPECT_EQ(entry.record.inviteCode, QString());
    EXPECT_EQ(entry.record.festivalName, u"Fest");
    ASSERT_EQ(entry.uploadSummaries.size(), 1);
    EXPECT_EQ(entry.uploadSummaries.first().itemCount, 12);

    // No kept entries are passed, so the first element of the written array is the entry decoded
    // above.
    const QJsonObject written = QJsonDocument::fromJson(CloudRecordCodec::encode(record, CloudList::contributions))
                                    .array()
                                    .first()
                                    .toObject();
    EXPECT_EQ(written.value(QStringLiteral("uploadSummaries")).toArray().size(), 1);
    // An empty invite code is a value of its own: it is written as an empty text and the key is
    // not dropped. An optional field the input never had, such as excludedEventIds, gets no key at
    // all.
    EXPECT_EQ(written.value(QStringLiteral("inviteCode")), QJsonValue(QString()));
    EXPECT_FALSE(written.contains(QStringLiteral("excludedEventIds")));
}

// Puts the same dated and undated pair into owned archives, contributions and events, because each
// list is encoded separately and each must leave the undated one out.
TEST(CloudRecordCodec, EventsWithoutADateStayOutOfThePushedRecordAndSetAsideEntriesGoBack)
{
    ArchiveEvent dated = sampleEvent();
    ArchiveEvent undated = sampleEvent();
    // Both events are copies of the same sample, so the second needs its own id to be a separate
    // event.
    undated.id = QUuid::createUuid();
    // A default-constructed QDateTime is invalid, and that is how an event without a date looks
    // here.
    undated.date = QDateTime();
    Archive archive;
    archive.id = QUuid::createUuid();
    archive.archiveEvents = {dated, undated};
    ConcertShow undatedShow = undated.asConcertShow();

    CloudUserData record;
    record.ownedArchives = QList<Archive>{archive};
    record.contributions = QList<CloudContribution>{CloudContribution::fromArchive(archive, QStringLiteral("t"))};
    record.events = QList<ConcertShow>{dated.asConcertShow(), undatedShow};
    // Stands for an entry that decoding set aside. It has only an id, so it can come back
    // unchanged only if encode copies it without reading it as an Archive.
    const QJsonArray kept{jsonObject(R"({"id":"from another edition"})")};

    const auto eventsOf = [](const QJsonValue &entry) {
        return entry.toObject().value(QStringLiteral("archiveEvents")).toArray();
    };
    // The array holds the record's one archive first and the kept entry after it, hence the size
    // of 2. The archive itself stays even though one of its two events is left out.
    const QJsonArray owned = QJsonDocument::fromJson(CloudRecordCodec::encode(record, CloudList::ownedArchives, kept)).array();
    ASSERT_EQ(owned.size(), 2);
    ASSERT_EQ(eventsOf(owned.at(0)).size(), 1);
    EXPECT_TRUE(eventsOf(owned.at(0)).first().toObject().contains(QStringLiteral("date")));
    EXPECT_EQ(owned.at(1), kept.first());
    const QJsonArray joined = QJsonDocument::fromJson(CloudRecordCodec::encode(record, CloudList::contributions)).array();
    EXPECT_EQ(eventsOf(joined.at(0)).size(), 1);
    const QJsonArray shows = QJsonDocument::fromJson(CloudRecordCodec::encode(record, CloudList::events)).array();
    ASSERT_EQ(shows.size(), 1);
    EXPECT_TRUE(shows.first().toObject().contains(QStringLiteral("date")));
    // The local records are untouched.
    EXPECT_EQ(record.ownedArchives->first().archiveEvents.size(), 2);
}

// All three keys are needed to read a profile, and the extra ones are not carried through: of the
// six keys given, toJson writes back three.
TEST(CloudRecordCodec, ProfileNeedsItsThreeKeysAndIgnoresOthers)
{
    const auto profile = UserProfile::fromJson(jsonObject(
        R"({"email":"a@example.com","googleUid":"u","lastSyncAt":"t","username":"al","build":"1","lastSeenAt":"t"})"));
    ASSERT_TRUE(profile);
    // QJsonObject returns its keys sorted, so the expected list has to be in alphabetical order.
    EXPECT_EQ(profile->toJson().keys(), (QStringList{"email", "googleUid", "lastSyncAt"}));
    EXPECT_FALSE(UserProfile::fromJson(jsonObject(R"({"email":"a@example.com","googleUid":"u"})")));
}

TEST(SyncError, DescriptionsAreTheUsersTexts)
{
    const std::pair<SyncError::Code, const char *> cases[] = {
        {SyncError::Code::invalidURL, "Invalid sync URL"},
        {SyncError::Code::fetchFailed, "Failed to fetch account data"},
        {SyncError::Code::writeFailed, "Failed to save account data"},
        {SyncError::Code::deleteFailed, "Failed to delete account data"},
    };
    for (const auto &[code, text] : cases)
        EXPECT_EQ(SyncError(code).description(), QString::fromUtf8(text));
    // This code has no fixed text of its own; the message passed in is the description, unchanged.
    EXPECT_EQ(SyncError(SyncError::Code::transportFailed, QStringLiteral("No connection.")).description(),
              u"No connection.");
}
