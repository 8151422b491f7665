#include "invites/firebase_invite_service.h"

#include "invites/invite_error.h"
#include "model/stable_uuid.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "platform/json_codec.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/manual_clock.h"
#include "support/run_task.h"
#include "support/sample_event.h"

#include <QJsonArray>

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace {

const QString kOwner = QStringLiteral("owner@loomvale.test");
const QString kCode = QStringLiteral("TAVR-SUMM-0042");

QJsonObject record(const QString &code, const QString &owner = kOwner)
{
    return QJsonObject{
        {QStringLiteral("code"), code},
        {QStringLiteral("archiveName"), QStringLiteral("Summer Tour")},
        {QStringLiteral("ownerEmail"), owner},
        {QStringLiteral("driveFolderId"), QStringLiteral("folder-1")},
        {QStringLiteral("contributorPermission"), QStringLiteral("Can Add Events")},
        {QStringLiteral("createdAt"), QStringLiteral("2025-03-01T10:00:00Z")},
        // The database keeps no empty lists, so a readable record holds an event.
        {QStringLiteral("events"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Opening")},
                                                          {QStringLiteral("venue"), QStringLiteral("Hall")}}}},
    };
}

QByteArray text(const QJsonValue &value)
{
    return JsonCodec::serialize(value);
}

QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    object.insert(key, value);
    return object;
}

InviteError::Code errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const InviteError &error) {
        return error.code();
    }
    ADD_FAILURE() << "no InviteError was thrown";
    return InviteError::Code::deleteFailed;
}

class InviteServiceTest : public DevCloudTest {
protected:

    void SetUp() override
    {
        DevCloudTest::SetUp();
        const QString token = cloud->mintToken(QStringLiteral("owner-uid"), kOwner);
        database.setAccessTokenProvider([token]() -> QCoro::Task<QString> { co_return token; });
    }

    void seedInvites(const QJsonObject &invites)
    {
        cloud->seed(QJsonObject{{QStringLiteral("invites"), invites}});
        cloud->clearRequests();
    }

    HttpClient http;
    DatabaseClient database{http, cloud->databaseUrl()};
    ManualClock clock{QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678), Qt::UTC)};
    FirebaseInviteService service{database, clock};
};

} // namespace

TEST_F(InviteServiceTest, LookUpReportsTheRecordsState)
{
    struct Case {
        const char *name;
        QJsonValue stored; // under kCode
        QString typed;
        std::optional<InviteError::Code> error;
    };
    const QJsonObject active = record(kCode);
    const Case cases[] = {
        {"typed in lower case with spaces", active, QStringLiteral("  tavr-summ-0042 "), std::nullopt},
        {"absent", QJsonValue::Null, kCode, InviteError::Code::codeNotFound},
        {"retired", with(active, QStringLiteral("status"), QStringLiteral("retired")), kCode,
         InviteError::Code::archiveRetired},
        {"Retired with a capital", with(active, QStringLiteral("status"), QStringLiteral("Retired")), kCode,
         std::nullopt},
        {"lapsed", with(active, QStringLiteral("status"), QStringLiteral("lapsed")), kCode,
         InviteError::Code::archiveLapsed},
        {"provisioned without folder",
         with(with(active, QStringLiteral("driveFolderId"), QString()), QStringLiteral("provisioned"), true), kCode,
         InviteError::Code::beingSetUp},
        {"no folder, not provisioned",
         with(with(active, QStringLiteral("driveFolderId"), QString()), QStringLiteral("provisioned"), false), kCode,
         std::nullopt},
        {"undecodable", with(active, QStringLiteral("createdAt"), 5), kCode, InviteError::Code::lookupFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seedInvites(c.stored.isNull() ? QJsonObject{} : QJsonObject{{kCode, c.stored}});
        if (c.error) {
            EXPECT_EQ(errorOf([&] { runTask(service.lookupInvite(c.typed)); }), *c.error);
        } else {
            const ArchiveInvite invite = runTask(service.lookupInvite(c.typed));
            EXPECT_EQ(invite.code, kCode);
            EXPECT_EQ(invite.contributorPermission, ContributorPermission::canAddEvents);
        }
    }
}

TEST_F(InviteServiceTest, TextThatIsNotACodeSendsNothing)
{
    seedInvites(QJsonObject{{kCode, record(kCode)}});
    struct Case {
        QString typed;
        InviteError::Code lookup;
    };
    const Case cases[] = {
        {QString(), InviteError::Code::invalidURL},
        {QStringLiteral("   "), InviteError::Code::invalidURL},
        {kCode + u'\n', InviteError::Code::codeNotFound}, // pasted with its line break
        {QStringLiteral("TAVR-SUMM-004"), InviteError::Code::codeNotFound},
        {QStringLiteral("TAVR-SUM-0042"), InviteError::Code::codeNotFound},
        {QStringLiteral("SUMM-0042"), InviteError::Code::codeNotFound},
        {QStringLiteral("TAVR-SUMM-0042/../x"), InviteError::Code::codeNotFound},
        {QStringLiteral("../users/alice"), InviteError::Code::codeNotFound},
        {QStringLiteral("TAVR-SUMM-0042?shallow=true"), InviteError::Code::codeNotFound},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(errorOf([&] { runTask(service.lookupInvite(c.typed)); }), c.lookup);
        EXPECT_EQ(errorOf([&] { runTask(service.patchInvite(c.typed, {{QStringLiteral("x"), 1}})); }),
                  InviteError::Code::invalidURL);
        EXPECT_EQ(errorOf([&] { runTask(service.updateEvents(c.typed, {{sampleEvent()}})); }),
                  InviteError::Code::invalidURL);
        EXPECT_FALSE(runTask(service.privateUploadsEnabled(c.typed)));
        EXPECT_EQ(runTask(service.thankYouMessage(c.typed)), std::nullopt);
    }
    EXPECT_EQ(cloud->requests().size(), 0);
}

TEST_F(InviteServiceTest, CodesWithLettersOfOtherScriptsTravelAsOneSegment)
{
    const QString code = QStringLiteral("TAVR-NOËL-0042");
    seedInvites(QJsonObject{{code, record(code)}});
    EXPECT_EQ(runTask(service.lookupInvite(QStringLiteral("tavr-noël-0042"))).code, code);
    EXPECT_EQ(cloud->requests().at(0).toObject().value(QStringLiteral("path")).toString(),
              QStringLiteral("/invites/TAVR-NOËL-0042.json"));
}

TEST_F(InviteServiceTest, EventListsStoredAsObjectsOrWithHolesStillRead)
{
    // The database answers numbered keys as an array with null holes, or as
    // an object when most positions are missing.
    const char *stored[] = {
        R"({"0": {"name": "A", "venue": "x"}, "2": {"name": "B", "venue": "y"}})",
        R"({"0": {"name": "A", "venue": "x"}, "10": {"name": "B", "venue": "y"}, "3": {"name": "C", "venue": "z"}})",
    };
    const QStringList expected[] = {{"A", "B"}, {"A", "C", "B"}};
    for (int i = 0; i < 2; ++i) {
        seedInvites(QJsonObject{{kCode, with(record(kCode), QStringLiteral("events"), json(stored[i]))}});
        QStringList names;
        for (const ArchiveEvent &event : runTask(service.lookupInvite(kCode)).archiveEvents)
            names.append(event.eventName);
        EXPECT_EQ(names, expected[i]) << stored[i];
    }
}

TEST_F(InviteServiceTest, ListingLeavesOutRecordsThatDoNotDecode)
{
    EXPECT_TRUE(runTask(service.listAllInvites()).isEmpty());

    const QString other = QStringLiteral("TAVR-OTHE-0001");
    seedInvites(QJsonObject{{kCode, record(kCode)},
                            {other, record(other)},
                            {QStringLiteral("TAVR-BROK-0002"),
                             with(record(QStringLiteral("TAVR-BROK-0002")), QStringLiteral("createdAt"), QJsonValue())}});
    QStringList codes;
    for (const ArchiveInvite &invite : runTask(service.listAllInvites()))
        codes.append(invite.code);
    codes.sort();
    EXPECT_EQ(codes, (QStringList{other, kCode}));
}

TEST_F(InviteServiceTest, CreatesTheRecordWhereNoneIsStored)
{
    ArchiveInvite invite;
    invite.code = kCode;
    invite.archiveName = QStringLiteral("Summer Tour");
    invite.ownerEmail = kOwner;
    invite.contributorPermission = ContributorPermission::uploadOnly;
    invite.status = QStringLiteral("retired");
    invite.galleryEnabled = true;
    invite.archiveEvents = {sampleEvent()};

    EXPECT_EQ(runTask(service.createInvite(invite)), kCode);
    EXPECT_EQ(text(cloud->databaseAt(QStringLiteral("invites/") + kCode)), text(json(R"({
        "code": "TAVR-SUMM-0042", "archiveName": "Summer Tour", "ownerEmail": "owner@loomvale.test",
        "driveFolderId": "", "contributorPermission": "Upload Only", "createdAt": "2026-01-02T03:04:05Z",
        "galleryEnabled": true,
        "events": [{"name": "Night One", "venue": "Hall", "latitude": 40.5, "longitude": -73.25, "radiusKm": 2,
                    "dateISO": "2025-06-01T19:00:00Z", "allTime": false,
                    "id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "isEnabled": true}]})")));
}

// A new archive whose code is already kCode.
ArchiveInvite summerTourInvite()
{
    ArchiveInvite invite;
    invite.code = kCode;
    invite.archiveName = QStringLiteral("Summer Tour");
    invite.ownerEmail = kOwner;
    return invite;
}

TEST_F(InviteServiceTest, CreationNeverReplacesAnotherArchivesRecord)
{
    const QJsonObject theirs = record(kCode, QStringLiteral("someone@loomvale.test"));
    seedInvites(QJsonObject{{kCode, theirs}});

    const QString stored = runTask(service.createInvite(summerTourInvite()));

    EXPECT_NE(stored, kCode);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("TAVR-SUMM-")));
    EXPECT_EQ(text(cloud->databaseAt(QStringLiteral("invites/") + kCode)), text(theirs));
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("invites/") + stored).toObject().value(QStringLiteral("code")), stored);
    // Every write was conditional on an empty slot.
    for (const QJsonValue &request : cloud->requests()) {
        const QJsonObject entry = request.toObject();
        if (entry.value(QStringLiteral("method")) == QStringLiteral("PUT")) {
            EXPECT_FALSE(entry.value(QStringLiteral("headers")).toObject().value(QStringLiteral("if-match")).toString().isEmpty());
        }
    }
}

// The letters of a code come from the start of the name alone ("The " gives
// THEX); a collision draws new digits, never letters from the rest of the name.
TEST_F(InviteServiceTest, ACollidedCodeKeepsItsLetters)
{
    const QString taken = QStringLiteral("TAVR-THEX-0042");
    seedInvites(QJsonObject{{taken, record(taken, QStringLiteral("someone@loomvale.test"))}});
    ArchiveInvite invite = summerTourInvite();
    invite.archiveName = QStringLiteral("The Band");
    invite.code = taken;

    const QString stored = runTask(service.createInvite(invite));

    EXPECT_NE(stored, taken);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("TAVR-THEX-"))) << stored.toStdString();
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("invites/") + stored).toObject().value(QStringLiteral("archiveName")),
              QStringLiteral("The Band"));
}

TEST_F(InviteServiceTest, ACodeTakenMeanwhileOrNotACodeIsReplacedByAFreshOne)
{
    const QString kCodePath = QStringLiteral("/invites/") + kCode + QStringLiteral(".json");
    const QJsonObject theirs = record(kCode, QStringLiteral("someone@loomvale.test"));
    struct Case {
        const char *name;
        QString code;
        int refusal;      // the status of the first write, answered unserved; 0: served
        bool storedFirst; // someone else stores a record at kCode between our read and our write
    };
    const Case cases[] = {
        {"entity tag no longer matches", kCode, 412, false},
        {"rules deny as the database does", kCode, 401, false},
        {"rules deny with 403", kCode, 403, false},
        {"another owner's record appears", kCode, 0, true},
        {"handed text that is not a code", QStringLiteral("TAVR-summ-0042\n"), 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seedInvites({});
        if (c.refusal != 0)
            cloud->injectFault({kCodePath, Fault::Action::Status, c.refusal, QStringLiteral("null"), 0, 1,
                                QStringLiteral("PUT")});
        // The credential is asked for just before each request: the second
        // request is our write, so their record lands right before it.
        const QString token = cloud->mintToken(QStringLiteral("owner-uid"), kOwner);
        int requestsMade = 0;
        database.setAccessTokenProvider([&, token]() -> QCoro::Task<QString> {
            if (c.storedFirst && ++requestsMade == 2)
                cloud->seed(QJsonObject{{QStringLiteral("invites"), QJsonObject{{kCode, theirs}}}});
            co_return token;
        });
        ArchiveInvite invite = summerTourInvite();
        invite.code = c.code;

        const QString stored = runTask(service.createInvite(invite));

        EXPECT_TRUE(stored.startsWith(QStringLiteral("TAVR-SUMM-"))) << stored.toStdString();
        EXPECT_EQ(cloud->databaseAt(QStringLiteral("invites/") + stored).toObject().value(QStringLiteral("ownerEmail")),
                  kOwner);
        QList<QPair<QString, int>> writes;
        for (const QJsonValue &entry : cloud->requests()) {
            const QJsonObject request = entry.toObject();
            if (request.value(QStringLiteral("method")) == QStringLiteral("PUT"))
                writes.append({request.value(QStringLiteral("path")).toString(), request.value(QStringLiteral("status")).toInt()});
        }
        if (c.code != kCode) {
            EXPECT_EQ(writes.size(), 1) << "text that is not a code is never sent";
            continue;
        }
        ASSERT_EQ(writes.size(), 2);
        EXPECT_EQ(writes[0].first, kCodePath);
        EXPECT_NE(writes[0].second, 200);
        EXPECT_EQ(writes[1].second, 200);
        if (c.storedFirst) {
            EXPECT_EQ(text(cloud->databaseAt(QStringLiteral("invites/") + kCode)), text(theirs));
        }
    }
}

TEST_F(InviteServiceTest, PatchChangesOnlyTheGivenKeys)
{
    seedInvites(QJsonObject{{kCode, with(with(record(kCode), QStringLiteral("provisioned"), true),
                                         QStringLiteral("driveFolderId"), QString())}});
    runTask(service.patchInvite(QStringLiteral("tavr-summ-0042"),
                                {{QStringLiteral("driveFolderId"), QStringLiteral("new-folder")},
                                 {QStringLiteral("provisioned"), QJsonValue::Null}}));
    EXPECT_EQ(text(cloud->databaseAt(QStringLiteral("invites/") + kCode)),
              text(with(record(kCode), QStringLiteral("driveFolderId"), QStringLiteral("new-folder"))));
    EXPECT_EQ(runTask(service.lookupInvite(kCode)).driveFolderId, u"new-folder");

    // Somebody else's record refuses the write.
    const QString other = QStringLiteral("TAVR-OTHE-0001");
    seedInvites(QJsonObject{{other, record(other, QStringLiteral("someone@loomvale.test"))}});
    EXPECT_EQ(errorOf([&] { runTask(service.patchInvite(other, {{QStringLiteral("status"), QStringLiteral("retired")}})); }),
              InviteError::Code::writeFailed);
}

TEST_F(InviteServiceTest, SingleFieldsReadForDisplay)
{
    struct Case {
        const char *name;
        QJsonValue privateUploads;
        QJsonValue thankYou;
        bool expectedPrivate;
        std::optional<QString> expectedThanks;
    };
    const Case cases[] = {
        {"stored values", true, QStringLiteral("  Thank you \"all\"!\n"), true, QStringLiteral("Thank you \"all\"!")},
        {"quoted flag, blank note", QStringLiteral("true"), QStringLiteral(" \n\t "), false, std::nullopt},
        {"absent", QJsonValue::Undefined, QJsonValue::Undefined, false, std::nullopt},
        {"wrong types", 1, 42, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject stored = record(kCode);
        if (!c.privateUploads.isUndefined())
            stored.insert(QStringLiteral("privateUploads"), c.privateUploads);
        if (!c.thankYou.isUndefined())
            stored.insert(QStringLiteral("thankYouMessage"), c.thankYou);
        seedInvites(QJsonObject{{kCode, stored}});
        EXPECT_EQ(runTask(service.privateUploadsEnabled(kCode)), c.expectedPrivate);
        EXPECT_EQ(runTask(service.thankYouMessage(kCode)), c.expectedThanks);
    }
    // A refused read gives the empty answer too.
    cloud->injectFault({QStringLiteral("/invites/*"), Fault::Action::Status, 500, {}, 0, 2, {}});
    EXPECT_FALSE(runTask(service.privateUploadsEnabled(kCode)));
    EXPECT_EQ(runTask(service.thankYouMessage(kCode)), std::nullopt);
}

TEST_F(InviteServiceTest, EventsRewriteIsConditionalAndRetriedOnceAfter412)
{
    const QString eventsPath = QStringLiteral("/invites/") + kCode + QStringLiteral("/events.json");
    struct Case {
        const char *name;
        int refusals; // PUTs answered 412
        bool succeeds;
    };
    const Case cases[] = {{"first write taken", 0, true}, {"one 412", 1, true}, {"two 412", 2, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Events kept as the database returns sparse lists: an object keyed by position.
        seedInvites(QJsonObject{
            {kCode, with(record(kCode), QStringLiteral("events"),
                         json(R"({"0": {"name": "Old", "venue": "Park", "custom": 1}, "5": {"name": "Late", "venue": "Pier"}})"))}});
        if (c.refusals > 0)
            cloud->injectFault({eventsPath, Fault::Action::Status, 412, {}, 0, c.refusals, QStringLiteral("PUT")});

        const auto rewrite = [&] { runTask(service.updateEvents(kCode, {{sampleEvent()}})); };
        if (!c.succeeds) {
            EXPECT_EQ(errorOf(rewrite), InviteError::Code::writeFailed);
            continue;
        }
        rewrite();
        const QJsonValue expected = json(R"([{"name": "Old", "venue": "Park", "custom": 1}, {"name": "Late", "venue": "Pier"},
            {"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "isEnabled": true, "name": "Night One", "venue": "Hall",
             "latitude": 40.5, "longitude": -73.25, "radiusKm": 2, "dateISO": "2025-06-01T19:00:00Z"}])");
        EXPECT_EQ(text(cloud->databaseAt(QStringLiteral("invites/") + kCode + QStringLiteral("/events"))), text(expected));
        // Read with the tag, written back with it.
        const QJsonArray log = cloud->requests();
        ASSERT_EQ(log.size(), 2 * (c.refusals + 1));
        const QJsonObject read = log.at(log.size() - 2).toObject();
        const QJsonObject write = log.last().toObject();
        EXPECT_EQ(read.value(QStringLiteral("headers")).toObject().value(QStringLiteral("X-Firebase-ETag")), QStringLiteral("true"));
        EXPECT_FALSE(write.value(QStringLiteral("headers")).toObject().value(QStringLiteral("if-match")).toString().isEmpty());

        // Applying the same edits again changes nothing, and the record now reads whole.
        rewrite();
        EXPECT_EQ(text(cloud->databaseAt(QStringLiteral("invites/") + kCode + QStringLiteral("/events"))), text(expected));
        EXPECT_EQ(runTask(service.lookupInvite(kCode)).archiveEvents.size(), 3);
    }
}

TEST_F(InviteServiceTest, EventsRewriteAgainstAConcurrentWriterKeepsBothChanges)
{
    seedInvites(QJsonObject{{kCode, record(kCode)}});
    // Another device changes the list between our read and our write: the
    // credential is asked for just before each request, so the change lands
    // right before our first write.
    const QString token = cloud->mintToken(QStringLiteral("owner-uid"), kOwner);
    int requestsMade = 0;
    database.setAccessTokenProvider([&, token]() -> QCoro::Task<QString> {
        if (++requestsMade == 2) {
            cloud->seed(QJsonObject{
                {QStringLiteral("invites"),
                 QJsonObject{{kCode, with(record(kCode), QStringLiteral("events"),
                                          json(R"([{"name": "Opening", "venue": "Hall", "isEnabled": false},
                                                   {"name": "Theirs", "venue": "Pier"}])"))}}}});
        }
        co_return token;
    });

    runTask(service.updateEvents(kCode, {{sampleEvent()}}));

    EXPECT_EQ(text(cloud->databaseAt(QStringLiteral("invites/") + kCode + QStringLiteral("/events"))),
              text(json(R"([{"name": "Opening", "venue": "Hall", "isEnabled": false}, {"name": "Theirs", "venue": "Pier"},
                  {"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "isEnabled": true, "name": "Night One", "venue": "Hall",
                   "latitude": 40.5, "longitude": -73.25, "radiusKm": 2, "dateISO": "2025-06-01T19:00:00Z"}])")));
    QList<int> statuses;
    for (const QJsonValue &entry : cloud->requests())
        statuses.append(entry.toObject().value(QStringLiteral("status")).toInt());
    EXPECT_EQ(statuses, (QList<int>{200, 412, 200, 200}));
}

TEST_F(InviteServiceTest, EventAreasAreKeyedByVenueAndStoredDate)
{
    const QJsonValue events = json(R"([
        {"name": "a", "venue": "Hall", "dateISO": "2025-06-01T19:00:00Z", "area": {"kind": "draw", "label": "first"}},
        {"name": "b", "venue": "Hall", "dateISO": "2025-06-01T19:00:00Z", "area": {"kind": "draw", "label": "later"}},
        {"name": "c", "venue": "HALL", "dateISO": "2025-06-01T19:00:00Z", "area": {"kind": "venue"}},
        {"name": "d", "venue": "Park", "dateISO": "2025-06-02T19:00:00Z"},
        {"name": "e", "venue": "Pier", "dateISO": "2025-06-03T19:00:00Z", "area": {"label": "no kind"}}])");
    seedInvites(QJsonObject{{kCode, with(record(kCode), QStringLiteral("events"), events)}});

    const QHash<QString, AreaPayload> areas = runTask(service.fetchEventAreas(kCode));
    EXPECT_EQ(areas.size(), 2);
    const QString hallKey = stableUUIDString(QStringLiteral("Hall"), QStringLiteral("2025-06-01T19:00:00Z"));
    EXPECT_EQ(areas.value(hallKey).label, u"later");
    EXPECT_EQ(areas.value(stableUUIDString(QStringLiteral("HALL"), QStringLiteral("2025-06-01T19:00:00Z"))).kind,
              u"venue");

    cloud->injectFault({QStringLiteral("/invites/*"), Fault::Action::Status, 500, {}, 0, 1, {}});
    EXPECT_TRUE(runTask(service.fetchEventAreas(kCode)).isEmpty());
    EXPECT_TRUE(runTask(service.fetchEventAreas(QStringLiteral("TAVR-NONE-0000"))).isEmpty());
}

TEST_F(InviteServiceTest, ANumberJsonCantHoldIsRefusedBeforeAnythingIsWritten)
{
    // Qt would write these as null, which reads back as a place at 0, 0.
    const double notFinite[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
    ArchiveEvent event = sampleEvent();
    struct Case {
        const char *writer;
        std::function<void(double)> write;
    };
    const Case cases[] = {
        {"creating a record", [&](double value) {
             ArchiveInvite invite = summerTourInvite();
             event.latitude = value;
             invite.archiveEvents = {event};
             runTask(service.createInvite(invite));
         }},
        {"changing fields", [&](double value) {
             runTask(service.patchInvite(kCode, {{QStringLiteral("radiusKm"), value}}));
         }},
        {"rewriting the events", [&](double value) {
             event.longitude = value;
             runTask(service.updateEvents(kCode, {{event}}));
         }},
    };
    for (const Case &c : cases) {
        for (const double value : notFinite) {
            SCOPED_TRACE(std::string(c.writer) + " with " + std::to_string(value));
            event = sampleEvent();
            seedInvites(QJsonObject{{kCode, record(kCode)}});
            const QByteArray stored = text(cloud->databaseAt(QStringLiteral("invites/") + kCode));
            EXPECT_EQ(errorOf([&] { c.write(value); }), InviteError::Code::writeFailed);
            EXPECT_EQ(text(cloud->databaseAt(QStringLiteral("invites/") + kCode)), stored);
            for (const QJsonValue &request : cloud->requests())
                EXPECT_EQ(request[u"method"].toString(), u"GET") << "nothing but reads reached the database";
        }
    }
}
