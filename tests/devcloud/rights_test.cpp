// What the stand-in refuses a signed-in user who reaches for records that
// aren't theirs, each tried as that user would: over HTTP with their own
// token. Mallory is the one trying; Olga owns the archive "Open Air", whose
// Drive folder id anyone signed in can read in its invite record.
#include "cloud_http.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/raw_connection.h"

#include <QDateTime>
#include <QFile>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <initializer_list>
#include <memory>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

const char *kSeatsTree = R"({
  "invites": {
    "TAVR-OPEN-0001": {"code": "TAVR-OPEN-0001", "archiveName": "Open Air", "ownerEmail": "olga@loomvale.test",
                       "driveFolderId": "folder-open"}
  },
  "archive_config": {"folder-open": {"contributorCap": 2, "banned": {"mallory_loomvale_test": true}}},
  "subscriptions": {"olga_loomvale_test": {"email": "olga@loomvale.test", "tier": "solo", "seats": 2, "card": "4242"}},
  "manifest_ledger": {"folder-open": {
    "20240501_120000_carl_loomvale_test": {"uploaderEmail": "carl@loomvale.test",
                                           "files": [{"photoLatitude": 52.5, "photoLongitude": 13.4}]}
  }},
  "backend": {"owners": {"olga_loomvale_test": {"drive": true, "uid": "o1"},
                         "mallory_loomvale_test": {"drive": true, "uid": "m1"}}}
})";

class RightsTest : public DevCloudTest {
protected:
    // One request and the status it must be answered with. The name goes into the failure trace,
    // so it should tell the case apart from its neighbours in the list.
    struct Case {
        const char *name;
        const char *caller; // "mallory", "olga", "carl" or "" (signed out)
        std::string method;
        QString path; // below the database root, without ".json" (a query may follow)
        QByteArray body;
        int status;
    };

    // The base set-up runs first because the next line already uses cloud. Tokens are minted once
    // and go on working after a test seeds another tree, which is why run() can reseed between
    // cases without signing anyone in again.
    void SetUp() override
    {
        DevCloudTest::SetUp();
        cloud->seed(json(kSeatsTree));
        tokens.insert(QStringLiteral("mallory"), cloud->mintToken(QStringLiteral("m1"), QStringLiteral("mallory@loomvale.test")));
        tokens.insert(QStringLiteral("olga"), cloud->mintToken(QStringLiteral("o1"), QStringLiteral("olga@loomvale.test")));
        tokens.insert(QStringLiteral("carl"), cloud->mintToken(QStringLiteral("c1"), QStringLiteral("carl@loomvale.test")));
    }

    // Sends a request as the named user, with the token as a bearer header. The name is looked up
    // in tokens, and one that isn't there yields an empty token rather than an error, so a test
    // that brings in another user must insert a token first, as is done for dave and ada.
    HttpReply send(const char *caller, const std::string &method, const QString &target, const QByteArray &body = {})
    {
        httplib::Headers headers;
        // An empty name means signed out: no bearer header is added, which is a different request
        // from one with an empty token. The pointer itself is read here, so it mustn't be null.
        if (*caller)
            headers = bearer(tokens.value(QString::fromLatin1(caller)));
        return sendHttp(cloud->port(), method, target, body, headers);
    }

    // Each case on a fresh copy of the tree, unless `fresh` is false.
    void run(const QList<Case> &cases, bool fresh = true)
    {
        // With fresh set to false the cases share one database, and a case may rely on what an
        // earlier one wrote, so their order matters. It is also the setting for a test that seeded
        // a tree of its own, since a fresh copy would put kSeatsTree in its place.
        for (const Case &c : cases) {
            // The expectation below sits on one line for the whole list, so without this trace a
            // failure wouldn't say which case it was.
            SCOPED_TRACE(c.name);
            if (fresh)
                cloud->seed(json(kSeatsTree));
            // The ".json" suffix belongs to the path and has to come before a query.
            // "manifest_ledger/folder-open?shallow=true" becomes
            // "/manifest_ledger/folder-open.json?shallow=true". Without a "?" the split point is
            // the end of the path, so the part after the suffix is empty.
            const qsizetype query = c.path.contains(u'?') ? c.path.indexOf(u'?') : c.path.size();
            const QString target = u'/' + c.path.left(query) + QStringLiteral(".json") + c.path.mid(query);
            EXPECT_EQ(send(c.caller, c.method, target, c.body).status, c.status);
        }
    }

    // Calls a backend function as the named user. Functions take the caller's token as a field of
    // the JSON body, not as a bearer header as send() does for the database. The body is taken by
    // value, so adding the token leaves the caller's object as it was and one object can serve
    // several callers.
    HttpReply callFunction(const QString &name, QJsonObject body, const char *caller)
    {
        body.insert(QStringLiteral("token"), tokens.value(QString::fromLatin1(caller)));
        return sendHttp(cloud->port(), "POST", QStringLiteral("/functions/") + name, JsonCodec::serialize(body),
                        {{"Content-Type", "application/json"}});
    }

    // A folder in the caller's own Drive.
    QString driveFolder(const char *caller)
    {
        // The MIME type is what makes this entry a folder rather than a file in the Drive API. Its
        // id comes from the server, so tests must use the returned string and can't write the id
        // down beforehand.
        const QJsonObject metadata{{QStringLiteral("name"), QStringLiteral("Archive")},
                                   {QStringLiteral("mimeType"), QStringLiteral("application/vnd.google-apps.folder")}};
        httplib::Headers headers = bearer(tokens.value(QString::fromLatin1(caller)));
        headers.emplace("Content-Type", "application/json");
        const HttpReply made = sendHttp(cloud->port(), "POST", QStringLiteral("/drive/v3/files"),
                                        JsonCodec::serialize(metadata), headers);
        // An ASSERT can't stand in a function that returns a value, so a failure here is reported
        // and the test goes on, with an empty id if the reply held none.
        EXPECT_EQ(made.status, 200);
        return made.json().toObject().value(QStringLiteral("id")).toString();
    }

    // The body of an invite record. The owner is whatever address the caller passes, not
    // necessarily that of the user who sends it, so a test can vary the claimed owner and the
    // folder separately from the token.
    static QByteArray inviteOf(const char *owner, const QString &folder)
    {
        return JsonCodec::serialize(QJsonObject{{QStringLiteral("code"), QStringLiteral("TAVR-MINE-0001")},
                                                {QStringLiteral("archiveName"), QStringLiteral("Mine")},
                                                {QStringLiteral("ownerEmail"), QString::fromLatin1(owner)},
                                                {QStringLiteral("driveFolderId"), folder}});
    }

    // Bearer tokens by the short name the cases use, such as "mallory". SetUp fills in three
    // users, and single tests or a derived fixture add their own.
    QHash<QString, QString> tokens;
};

// Here a record's owner is truthful and the folder is what varies. A folder is refused when
// another archive's record names it or when it lies in someone else's Drive. One's own folder is
// accepted, and so is one that nobody holds or names.
TEST_F(RightsTest, AnInviteRecordNamesOnlyAFolderItsWriterHolds)
{
    // Olga's folder is in her Drive; "folder-open" is in none yet, but her record names it.
    const QString olgasFolder = driveFolder("olga");
    // Both folders are made before the cases run, because the invite bodies below are built from
    // their ids.
    const QString mallorysFolder = driveFolder("mallory");
    // The cases build on each other: the third stores TAVR-MINE-0001, and the two PATCH cases then
    // change that record. Each PATCH sends the folder alone, so the same rule has to hold for a
    // partial write as for a whole record.
    run({
        {"another archive's folder, named in its record", "mallory", "PUT", QStringLiteral("invites/TAVR-MINE-0001"),
         inviteOf("mallory@loomvale.test", QStringLiteral("folder-open")), 401},
        {"a folder in someone else's Drive", "mallory", "PUT", QStringLiteral("invites/TAVR-MINE-0001"),
         inviteOf("mallory@loomvale.test", olgasFolder), 401},
        {"a folder in one's own Drive", "mallory", "PUT", QStringLiteral("invites/TAVR-MINE-0001"),
         inviteOf("mallory@loomvale.test", mallorysFolder), 200},
        {"moving one's record onto another archive's folder", "mallory", "PATCH",
         QStringLiteral("invites/TAVR-MINE-0001"), R"({"driveFolderId":"folder-open"})", 401},
        {"a folder nobody names yet", "mallory", "PATCH", QStringLiteral("invites/TAVR-MINE-0001"),
         R"({"driveFolderId":"folder-new"})", 200},
    }, false);
}

// What only an archive's owner changes in its record: its retirement, its
// gallery switch; nobody removes a record, which is retired instead.
TEST_F(RightsTest, OnlyTheOwnerRetiresAnArchiveOrSwitchesItsGallery)
{
    // The refusals cover the ways to reach the same field: a PATCH of the record, a PUT straight
    // to the child, and a DELETE of the whole.
    const QString record = QStringLiteral("invites/TAVR-OPEN-0001");
    const QByteArray retire = R"({"status":"retired","retiredAt":"2026-12-18T03:04:05Z"})";
    // Ownership must be judged by the stored record, not by the one being sent. The case that
    // claims the record sends Mallory's address along with the new status, and would pass if the
    // incoming ownerEmail were believed. Deletion is refused even to Olga.
    run({
        {"retired by someone else", "mallory", "PATCH", record, retire, 401},
        {"retired by a contributor", "carl", "PATCH", record, retire, 401},
        {"retired signed out", "", "PATCH", record, retire, 401},
        {"retired while claiming the record", "mallory", "PATCH", record,
         R"({"ownerEmail":"mallory@loomvale.test","status":"retired"})", 401},
        {"the status alone, by someone else", "mallory", "PUT", record + QStringLiteral("/status"), R"("retired")", 401},
        {"removed by someone else", "mallory", "DELETE", record, {}, 401},
        {"removed by its owner", "olga", "DELETE", record, {}, 401},
        {"the gallery by someone else", "mallory", "PATCH", record, R"({"galleryEnabled":true})", 401},
        {"the gallery flag alone, by someone else", "mallory", "PUT", record + QStringLiteral("/galleryEnabled"), "true",
         401},
        {"retired by its owner", "olga", "PATCH", record, retire, 200},
        {"the gallery by its owner", "olga", "PATCH", record, R"({"galleryEnabled":true})", 200},
    });
    // The last case above switched the gallery on, so the tree is put back before the function is
    // tried. Otherwise the check that the flag is absent would fail whatever the function did.
    cloud->seed(json(kSeatsTree));
    const QJsonObject gallery{{QStringLiteral("code"), QStringLiteral("TAVR-OPEN-0001")}, {QStringLiteral("enabled"), true}};
    EXPECT_EQ(callFunction(QStringLiteral("setGallery"), gallery, "mallory").json()[u"error"].toString(), u"not_owner");
    // A default QJsonValue is null, which is what a node that doesn't exist reads as. The seeded
    // record has no galleryEnabled, so null shows that the refused call wrote nothing, not even
    // false.
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("invites/TAVR-OPEN-0001/galleryEnabled")), QJsonValue());
}

// Refusing new records isn't enough if one with a foreign folder is already stored. Both steps of
// an upload, asking for a pass and confirming, must check again that the record's owner holds the
// folder.
TEST_F(RightsTest, ARecordNamingAFolderItsOwnerDoesntHoldGetsNoUploads)
{
    // A record written before the rule: Mallory's, naming Olga's folder, in
    // which Mallory is banned. It would make her the owner there.
    const QString olgasFolder = driveFolder("olga");
    // Seeding puts the record in place directly, where the same record sent by Mallory over HTTP
    // would be refused, as the first test shows.
    QJsonObject tree = json(kSeatsTree).toObject();
    QJsonObject invites = tree.value(QStringLiteral("invites")).toObject();
    // Values taken out of a QJsonObject are copies, so the changed invites must be inserted into
    // the tree again below for the record to be seeded.
    invites.insert(QStringLiteral("TAVR-FAKE-0001"), jsonObject(inviteOf("mallory@loomvale.test", olgasFolder)));
    tree.insert(QStringLiteral("invites"), invites);
    // This replaces the whole archive_config branch. The ban is now under the id of Olga's real
    // folder, so that a record making Mallory its owner would set her ownership against the ban.
    tree.insert(QStringLiteral("archive_config"),
                QJsonObject{{olgasFolder, QJsonObject{{QStringLiteral("banned"),
                                                       QJsonObject{{QStringLiteral("mallory_loomvale_test"), true}}}}}});
    cloud->seed(tree);

    const QJsonObject pass = jsonObject(R"({"code": "TAVR-FAKE-0001", "eventFolderName": "2024-05-01 Open Air",
        "contributor": {"uid": "m1", "email": "mallory@loomvale.test"},
        "fileMeta": {"name": "IMG_1.jpg", "mime": "image/jpeg", "size": 5}})");
    const HttpReply refused = callFunction(QStringLiteral("requestUploadPass"), pass, "mallory");
    // The answer is that of an archive that doesn't exist. A refusal over the ban would mean the
    // record had been accepted as naming that folder.
    EXPECT_EQ(refused.status, 404);
    EXPECT_EQ(refused.json()[u"error"].toString(), u"archive_not_found");

    // The confirmation is tried without a pass, since it is the step that could write to the
    // ledger. The batch key has the form of a ledger key: date, time, then the uploader's e-mail
    // key.
    const QJsonObject confirmation{{QStringLiteral("code"), QStringLiteral("TAVR-FAKE-0001")},
                                   {QStringLiteral("batchKey"), QStringLiteral("20240501_120000_mallory_loomvale_test")},
                                   {QStringLiteral("manifest"), QJsonObject{{QStringLiteral("totalFiles"), 1}}}};
    EXPECT_EQ(callFunction(QStringLiteral("confirmUpload"), confirmation, "mallory").status, 404);
    // The seeded ledger has nothing under this folder, so null here shows that neither call left
    // an entry.
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("manifest_ledger/") + olgasFolder).isNull());
}

// A client may also write its ledger entry straight to the database instead of through the
// functions. These cases hold that path to the ban, the archive's state and the seats, so that it
// isn't a way round them.
TEST_F(RightsTest, ADirectLedgerEntryPassesTheGatesOfTheUploadPass)
{
    // The argument is the caller's short name, which completes the e-mail key: carl gives
    // 20240501_130000_carl_loomvale_test. The time is an hour after Carl's seeded entry, so even
    // his write makes a new entry instead of replacing the old one.
    const QString entry = QStringLiteral("manifest_ledger/folder-open/20240501_130000_%1_loomvale_test");
    // Builds the standard tree with single fields changed. A change is addressed by exactly three
    // parts: "subscriptions/olga_loomvale_test/seats" sets seats in that record and leaves tier
    // and card alone. Fewer parts would index past the end of the list, and parts beyond the third
    // are ignored. An empty patch, "{}", gives the tree as it is.
    const auto patched = [](const char *patch) {
        QJsonObject tree = json(kSeatsTree).toObject();
        const QJsonObject changes = jsonObject(patch);
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            const QStringList keys = it.key().split(u'/');
            // QJsonObject has value semantics, so the record is copied out, changed, and put back
            // level by level: record into branch, branch into tree. Leaving out either insert
            // would lose the change without an error.
            QJsonObject record = tree.value(keys[0]).toObject().value(keys[1]).toObject();
            record.insert(keys[2], it.value());
            QJsonObject branch = tree.value(keys[0]).toObject();
            branch.insert(keys[1], record);
            tree.insert(keys[0], branch);
        }
        return tree;
    };
    // Differs from Case in carrying a change to the tree instead of a path and body, since the
    // request is the same in each case but for the caller.
    struct GateCase {
        const char *name;
        const char *patch; // "tree/child/key": value, set before the write
        const char *caller;
        int status;
    };
    // The seat cases rest on Carl's seeded entry. With one seat he fills the archive: Dave is
    // refused, Carl may write again because he is counted already, and Olga needs no seat as the
    // owner. With the seeded two seats Dave gets the second. The one-seat tree still has a
    // contributorCap of 2, so that cap doesn't make room beyond the subscription's seats.
    const GateCase cases[] = {
        {"a banned contributor", "{}", "mallory", 401},
        {"a retired archive", R"({"invites/TAVR-OPEN-0001/status": "retired"})", "carl", 401},
        {"a lapsed archive", R"({"invites/TAVR-OPEN-0001/status": "lapsed"})", "carl", 401},
        {"a paused archive", R"({"invites/TAVR-OPEN-0001/submissionsPaused": true})", "carl", 401},
        {"the owner in a full archive", R"({"subscriptions/olga_loomvale_test/seats": 1})", "olga", 200},
        {"the seats taken", R"({"subscriptions/olga_loomvale_test/seats": 1})", "dave", 401},
        {"a contributor already seated in a full archive", R"({"subscriptions/olga_loomvale_test/seats": 1})",
         "carl", 200},
        {"a free seat", "{}", "dave", 200},
    };
    // Dave appears nowhere in the seeded tree, which makes him a true newcomer for the two cases
    // that depend on a free seat.
    tokens.insert(QStringLiteral("dave"), cloud->mintToken(QStringLiteral("d1"), QStringLiteral("dave@loomvale.test")));
    for (const GateCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case, since an accepted entry would otherwise take a seat from the
        // cases after it.
        cloud->seed(patched(c.patch));
        const QString caller = QString::fromLatin1(c.caller);
        // The uploader's address has to agree with the e-mail key in the path and with the token,
        // so it is built from the same name. Only the gate under test can then be the ground for a
        // refusal.
        const QByteArray manifest = JsonCodec::serialize(QJsonObject{
            {QStringLiteral("uploaderEmail"), caller + QStringLiteral("@loomvale.test")}, {QStringLiteral("totalFiles"), 1}});
        const HttpReply reply = send(c.caller, "PUT", u'/' + entry.arg(caller) + QStringLiteral(".json"), manifest);
        EXPECT_EQ(reply.status, c.status);
    }
}

// Accepting a friendship means writing oneself into the other's friends list. What allows it is
// the other's outgoing request, not an incoming one, because an incoming entry can be written by
// the person who would gain from it.
TEST_F(RightsTest, AFriendshipNeedsTheOtherUsersOwnRequest)
{
    const QByteArray request = R"({"username":"mallory"})";
    // The same write to users/o1/friends/m1 is tried three times as the database fills up. It
    // fails with a forged request in Mallory's inbox, fails with her own request in Olga's inbox,
    // and succeeds once Olga has written users/o1/friend_requests/outgoing/m1. Reordering the
    // cases would void that comparison.
    run({
        // Her own inbox is hers to fill, so a request she writes there proves nothing.
        {"a request to herself in Olga's name", "mallory", "PUT", QStringLiteral("users/m1/friend_requests/incoming/o1"),
         request, 200},
        {"then herself among Olga's friends", "mallory", "PUT", QStringLiteral("users/o1/friends/m1"), request, 401},
        {"a request of hers that Olga never answered", "mallory", "PUT",
         QStringLiteral("users/o1/friend_requests/incoming/m1"), request, 200},
        {"still not Olga's friend", "mallory", "PUT", QStringLiteral("users/o1/friends/m1"), request, 401},
        {"Olga asks Mallory", "olga", "PUT", QStringLiteral("users/o1/friend_requests/outgoing/m1"), request, 200},
        {"accepting what Olga asked", "mallory", "PUT", QStringLiteral("users/o1/friends/m1"), request, 200},
    }, false);
}

// A released name stays on hold for a while so that others can't take it at once. The holder
// writes the hold herself, so both the name and the date she sends have to be checked by the
// server.
TEST_F(RightsTest, ANameHoldIsTheLastHoldersAndDatedByTheServer)
{
    // A date far ahead would keep the name blocked for centuries if it were stored as sent.
    const QByteArray ahead = R"({"releasedAt":"2999-01-01T00:00:00Z","previousUid":"m1"})";
    // Three states of a name: olga and mal are held by their users, while old was released long
    // ago and has no holder. The name "free" used below is in neither branch.
    cloud->seed(json(R"({"usernames": {"olga": {"uid": "o1"}, "mal": {"uid": "m1"}},
                         "released_usernames": {"old": {"releasedAt": "2000-01-01T00:00:00Z", "previousUid": "o1"}}})"));
    // The steps on "mal" follow the order of a real release: the hold is written while Mallory
    // still has the name, then the name is deleted, and only then can Olga's claim meet a name
    // that is free but on hold. Writing releasedAt by itself is refused even to the holder, as it
    // would get round the dating of the whole node.
    run({
        {"a hold on a name she never held", "mallory", "PUT", QStringLiteral("released_usernames/olga"), ahead, 401},
        {"a hold on a free name", "mallory", "PUT", QStringLiteral("released_usernames/free"), ahead, 401},
        {"a hold of hers written below the node", "mallory", "PUT", QStringLiteral("released_usernames/mal/releasedAt"),
         R"("2999-01-01T00:00:00Z")", 401},
        {"a hold on her own name", "mallory", "PUT", QStringLiteral("released_usernames/mal"), ahead, 200},
        {"giving the name up", "mallory", "DELETE", QStringLiteral("usernames/mal"), {}, 200},
        {"claiming a name under a fresh hold", "olga", "PUT", QStringLiteral("usernames/mal"), R"({"uid":"o1"})", 401},
        {"removing someone else's fresh hold", "olga", "DELETE", QStringLiteral("released_usernames/mal"), {}, 401},
        {"claiming a name whose hold is past", "mallory", "PUT", QStringLiteral("usernames/old"), R"({"uid":"m1"})", 200},
    }, false);
    // The hold carries the server's time, not the one she sent.
    const QDateTime at = QDateTime::fromString(cloud->databaseAt(QStringLiteral("released_usernames/mal/releasedAt")).toString(),
                                               Qt::ISODate);
    // This has to stop the test. The year of an invalid date is 0, which would pass the comparison
    // below although no usable time had been stored.
    ASSERT_TRUE(at.isValid());
    EXPECT_LT(at.date().year(), 2999);
}

// A seat check needs some facts about other people: the seats, the tier, and the keys of the
// contributors. These cases pin down how narrow that opening is, with the same data refused one
// level higher or lower.
TEST_F(RightsTest, ManifestsAndSubscriptionsAreTheirOwners)
{
    // Carl's seeded entry, which holds his address and the coordinates of a photo.
    const QString carlsEntry = QStringLiteral("manifest_ledger/folder-open/20240501_120000_carl_loomvale_test");
    // A shallow read gives a node's child keys, which for the archive's folder are the batch keys
    // a seat check counts. The permission must stop at that level: further down the keys lead to
    // leaves, and a shallow read of a leaf returns its value. The last case reads a ledger that
    // isn't in the tree and still expects 200, so the status reflects the right to read and not
    // whether something is there.
    run({
        {"every subscription", "mallory", "GET", QStringLiteral("subscriptions"), {}, 401},
        {"the owner's subscription", "mallory", "GET", QStringLiteral("subscriptions/olga_loomvale_test"), {}, 401},
        {"the seats a seat check needs", "mallory", "GET", QStringLiteral("subscriptions/olga_loomvale_test/seats"), {}, 200},
        {"the tier a seat check needs", "mallory", "GET", QStringLiteral("subscriptions/olga_loomvale_test/tier"), {}, 200},
        {"the owner reads her subscription", "olga", "GET", QStringLiteral("subscriptions/olga_loomvale_test"), {}, 200},
        {"every ledger", "mallory", "GET", QStringLiteral("manifest_ledger"), {}, 401},
        {"an archive's manifests", "mallory", "GET", QStringLiteral("manifest_ledger/folder-open"), {}, 401},
        {"another contributor's manifest", "mallory", "GET", carlsEntry, {}, 401},
        {"the contributors' keys a seat check counts", "mallory", "GET",
         QStringLiteral("manifest_ledger/folder-open?shallow=true"), {}, 200},
        // A shallow read of a leaf is the leaf itself: where a photo was taken.
        {"a photo's latitude, read shallow", "mallory", "GET",
         carlsEntry + QStringLiteral("/files/0/photoLatitude?shallow=true"), {}, 401},
        {"another contributor's manifest, read shallow", "mallory", "GET", carlsEntry + QStringLiteral("?shallow=true"),
         {}, 401},
        {"a personal ledger, read shallow", "mallory", "GET",
         QStringLiteral("manifest_ledger/personal_carl_loomvale_test/20240501_120000_carl_loomvale_test?shallow=true"), {},
         401},
        {"a contributor's own manifest", "carl", "GET", carlsEntry, {}, 200},
        {"the owner's manifests", "olga", "GET", QStringLiteral("manifest_ledger/folder-open"), {}, 200},
        {"her own Drive's ledger", "mallory", "GET", QStringLiteral("manifest_ledger/personal_mallory_loomvale_test"), {},
         200},
    });
}

// The config mixes values that are read before signing in with lists of people and their contact
// details. Access is therefore settled child by child, and reading the whole node is refused to an
// ordinary user.
TEST_F(RightsTest, TheBetaConfigKeepsItsRequestsForAdministrators)
{
    // Administrators are known by their address on a list kept apart from the token, so Ada's
    // token is minted like anyone else's.
    cloud->setAdmins({QStringLiteral("ada@loomvale.test")});
    tokens.insert(QStringLiteral("ada"), cloud->mintToken(QStringLiteral("a1"), QStringLiteral("ada@loomvale.test")));
    QJsonObject tree = json(kSeatsTree).toObject();
    tree.insert(QStringLiteral("beta_config"), json(R"({
      "appEnabled": true, "latestBuild": 40,
      "allowed_owners": {"olga_loomvale_test": "olga@loomvale.test"},
      "owner_requests": {"carl_loomvale_test": {"email": "carl@loomvale.test", "phone": "+1 555 0100"}},
      "seat_requests": {"folder-open": {"archiveName": "Open Air", "ownerEmail": "olga@loomvale.test"}}})"));
    // The body names Olga as the owner, whoever sends it. Mallory's attempt must therefore fail on
    // who is signed in, not on what the request says.
    const QByteArray seatRequest = R"({"archiveName":"Open Air","ownerEmail":"olga@loomvale.test","currentCap":2})";
    const QByteArray accessRequest = R"({"email":"mallory@loomvale.test","source":"app"})";
    // The same fields as Case, but with a loop of its own below: run() would seed kSeatsTree
    // before each case, and that has no beta_config.
    struct BetaCase {
        const char *name;
        const char *caller;
        std::string method;
        QString path;
        QByteArray body;
        int status;
    };
    // A user may file a request under her own e-mail key but can't read one back, as Carl's case
    // shows. The allow-list is the other way round: Olga reads her own entry, and Mallory can't
    // add hers. A seat request needs an archive whose invite record names the sender as owner, so
    // a folder no record names is refused as well.
    const BetaCase cases[] = {
        {"the kill switch signed out", "", "GET", QStringLiteral("beta_config/appEnabled"), {}, 200},
        {"the newest build signed out", "", "GET", QStringLiteral("beta_config/latestBuild"), {}, 200},
        {"the whole config", "mallory", "GET", QStringLiteral("beta_config"), {}, 401},
        {"the owner requests", "mallory", "GET", QStringLiteral("beta_config/owner_requests"), {}, 401},
        {"one owner request", "mallory", "GET", QStringLiteral("beta_config/owner_requests/carl_loomvale_test"), {}, 401},
        {"her own request", "carl", "GET", QStringLiteral("beta_config/owner_requests/carl_loomvale_test"), {}, 401},
        {"the seat requests", "olga", "GET", QStringLiteral("beta_config/seat_requests"), {}, 401},
        {"the allow-list", "olga", "GET", QStringLiteral("beta_config/allowed_owners"), {}, 401},
        {"someone else's allow-list entry", "mallory", "GET",
         QStringLiteral("beta_config/allowed_owners/olga_loomvale_test"), {}, 401},
        {"her own allow-list entry", "olga", "GET", QStringLiteral("beta_config/allowed_owners/olga_loomvale_test"), {},
         200},
        {"the administrator reads the requests", "ada", "GET", QStringLiteral("beta_config/seat_requests"), {}, 200},
        {"switching the service off", "mallory", "PUT", QStringLiteral("beta_config/appEnabled"), "false", 401},
        {"adding herself to the allow-list", "mallory", "PUT",
         QStringLiteral("beta_config/allowed_owners/mallory_loomvale_test"), R"("mallory@loomvale.test")", 401},
        {"raising a cap", "olga", "PUT", QStringLiteral("archive_config/folder-open/contributorCap"), "50", 401},
        {"a request in someone else's name", "mallory", "PUT",
         QStringLiteral("beta_config/owner_requests/carl_loomvale_test"), accessRequest, 401},
        {"a request in her own name", "mallory", "PUT",
         QStringLiteral("beta_config/owner_requests/mallory_loomvale_test"), accessRequest, 200},
        {"a seat request for someone else's archive", "mallory", "PUT",
         QStringLiteral("beta_config/seat_requests/folder-open"), seatRequest, 401},
        {"a seat request for an archive nobody names", "mallory", "PUT",
         QStringLiteral("beta_config/seat_requests/folder-none"), seatRequest, 401},
        {"a seat request under a key with a space", "olga", "PUT", QStringLiteral("beta_config/seat_requests/folder%20open"),
         seatRequest, 401},
        {"a seat request for her own archive", "olga", "PUT", QStringLiteral("beta_config/seat_requests/folder-open"),
         seatRequest, 200},
        {"the administrator switches the service off", "ada", "PUT", QStringLiteral("beta_config/appEnabled"), "false",
         200},
        {"the administrator raises a cap", "ada", "PUT", QStringLiteral("archive_config/folder-open/contributorCap"),
         "50", 200},
        {"the administrator removes a request", "ada", "DELETE",
         QStringLiteral("beta_config/owner_requests/carl_loomvale_test"), {}, 200},
    };
    for (const BetaCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Accepted cases change the config, such as the administrator's delete and the service
        // being switched off, so the tree is put back each time.
        cloud->seed(tree);
        EXPECT_EQ(send(c.caller, c.method, u'/' + c.path + QStringLiteral(".json"), c.body).status, c.status);
    }
    // A key longer than any Drive folder id names no archive's request.
    QJsonObject invites = tree.value(QStringLiteral("invites")).toObject();
    // An invite record of Olga's names this folder too, just as in the accepted seat request for
    // folder-open. That leaves the length of the key as the ground for refusal.
    const QString longFolder(129, u'f');
    invites.insert(QStringLiteral("TAVR-LONG-0001"),
                   QJsonObject{{QStringLiteral("ownerEmail"), QStringLiteral("olga@loomvale.test")},
                               {QStringLiteral("driveFolderId"), longFolder}});
    tree.insert(QStringLiteral("invites"), invites);
    cloud->seed(tree);
    EXPECT_EQ(send("olga", "PUT", QStringLiteral("/beta_config/seat_requests/%1.json").arg(longFolder), seatRequest).status,
              401);
}

// Signed out, the landing reads one thing of an invite record: whether its
// archive takes private uploads. The owner's address, the folder and the rest
// stay with those signed in.
TEST_F(RightsTest, SignedOutOnlyAnInvitationsPrivateUploadsFlagIsRead)
{
    // The flag is seeded as true because the check at the end reads its value. kSeatsTree has no
    // such field.
    cloud->seed(json(R"({"invites": {"TAVR-OPEN-0001": {"code": "TAVR-OPEN-0001", "archiveName": "Open Air",
        "ownerEmail": "olga@loomvale.test", "driveFolderId": "folder-open", "privateUploads": true}}})"));
    // The flag is readable at its exact path only; its siblings, its parent and the list of codes
    // are refused. A code that doesn't exist is answered 200 like one that does, so that the
    // status alone doesn't tell them apart.
    run({
        {"the flag", "", "GET", QStringLiteral("invites/TAVR-OPEN-0001/privateUploads"), {}, 200},
        {"the flag of a code nobody holds", "", "GET", QStringLiteral("invites/TAVR-NONE-0001/privateUploads"), {}, 200},
        {"the whole record", "", "GET", QStringLiteral("invites/TAVR-OPEN-0001"), {}, 401},
        {"the owner", "", "GET", QStringLiteral("invites/TAVR-OPEN-0001/ownerEmail"), {}, 401},
        {"the folder", "", "GET", QStringLiteral("invites/TAVR-OPEN-0001/driveFolderId"), {}, 401},
        {"the listing", "", "GET", QStringLiteral("invites"), {}, 401},
        {"the codes alone", "", "GET", QStringLiteral("invites?shallow=true"), {}, 401},
        {"changing the flag", "", "PUT", QStringLiteral("invites/TAVR-OPEN-0001/privateUploads"), "false", 401},
        {"the record signed in", "carl", "GET", QStringLiteral("invites/TAVR-OPEN-0001"), {}, 200},
    }, false);
    // The cases compare statuses alone, so the value is read once more. It being true also shows
    // that the signed-out attempt to set it to false left nothing behind.
    const HttpReply flag = send("", "GET", QStringLiteral("/invites/TAVR-OPEN-0001/privateUploads.json"));
    EXPECT_EQ(flag.json(), QJsonValue(true));
}

// A build number raised by anyone would pin every copy's update notice until
// an administrator lowered it again.
TEST_F(RightsTest, OnlyAnAdministratorPublishesABuildAndTelemetryNeedsASignIn)
{
    cloud->setAdmins({QStringLiteral("ada@loomvale.test")});
    tokens.insert(QStringLiteral("ada"), cloud->mintToken(QStringLiteral("a1"), QStringLiteral("ada@loomvale.test")));
    // Seeded here, with run() told not to reseed, so that the administrator's two writes act on
    // one config: 40 goes to 41 and back to 40.
    cloud->seed(json(R"({"beta_config": {"latestBuild": 40}})"));
    // The administrator may lower the number as well as raise it, so the rule is about who writes
    // and not about the number growing.
    run({
        {"the largest build there may be", "mallory", "PUT", QStringLiteral("beta_config/latestBuild"), "1000000", 401},
        {"signed out", "", "PUT", QStringLiteral("beta_config/latestBuild"), "41", 401},
        {"a newer build, by a user", "carl", "PUT", QStringLiteral("beta_config/latestBuild"), "41", 401},
        {"a newer build, by an administrator", "ada", "PUT", QStringLiteral("beta_config/latestBuild"), "41", 200},
        {"the administrator lowers it again", "ada", "PUT", QStringLiteral("beta_config/latestBuild"), "40", 200},
        {"telemetry signed out", "", "POST", QStringLiteral("telemetry/2024-05-01"), R"({"action":"launch"})", 401},
        {"telemetry signed in", "carl", "POST", QStringLiteral("telemetry/2024-05-01"), R"({"action":"launch"})", 200},
    }, false);
}

// Database keys turn every character but a letter, a digit or "-" into "_",
// so folder ids that differ only there are one folder to the ledgers, the
// archive settings and the seat requests.
TEST_F(RightsTest, ARecordNamesNoFolderWhoseKeyIsAnothersAlready)
{
    // Olga's record names bob_folder_01. "bob.folder.01" and "bob folder@01" are different ids,
    // yet both turn into that same key, so a comparison of the ids as written would let them
    // through.
    QJsonObject tree = json(kSeatsTree).toObject();
    QJsonObject invites = tree.value(QStringLiteral("invites")).toObject();
    invites.insert(QStringLiteral("TAVR-BOBS-0001"),
                   json(R"({"code": "TAVR-BOBS-0001", "archiveName": "Bob's", "ownerEmail": "olga@loomvale.test",
                            "driveFolderId": "bob_folder_01"})"));
    tree.insert(QStringLiteral("invites"), invites);
    const QString record = QStringLiteral("invites/TAVR-MINE-0001");
    // The record names Mallory, who is also the one sending it, so the owner is in order and the
    // folder decides the outcome.
    const auto claim = [](const char *folder) { return inviteOf("mallory@loomvale.test", QString::fromLatin1(folder)); };
    for (const auto &[name, body, status] : std::initializer_list<std::tuple<const char *, QByteArray, int>>{
             {"a lookalike of another archive's folder", claim("bob.folder.01"), 401},
             {"another lookalike of it", claim("bob folder@01"), 401},
             {"another user's own Drive ledger", claim("personal_carl@loomvale.test"), 401},
             {"her own Drive ledger", claim("personal_mallory@loomvale.test"), 401},
             {"a folder of her own", claim("mallory.folder.01"), 200},
         }) {
        SCOPED_TRACE(name);
        // The last claim is accepted and stored, and starting afresh keeps one claim from
        // influencing another.
        cloud->seed(tree);
        EXPECT_EQ(send("mallory", "PUT", u'/' + record + QStringLiteral(".json"), body).status, status);
    }
    // Had the lookalike been taken, these would be hers.
    cloud->seed(tree);
    // The reply was checked in the loop above and is ignored here. What counts is that afterwards
    // the ledger and the seat request of bob_folder_01 still don't treat Mallory as their owner.
    send("mallory", "PUT", u'/' + record + QStringLiteral(".json"), claim("bob.folder.01"));
    EXPECT_EQ(send("mallory", "GET", QStringLiteral("/manifest_ledger/bob_folder_01.json")).status, 401);
    EXPECT_EQ(send("mallory", "PUT", QStringLiteral("/beta_config/seat_requests/bob_folder_01.json"),
                   R"({"archiveName":"Bob's","ownerEmail":"mallory@loomvale.test"})")
                  .status,
              401);
}

// "demo.loomvale@test" and "demo@loomvale.test" make one e-mail key; each
// record under such a key names the address it belongs to.
class LookalikeAddressTest : public RightsTest {
protected:
    // The key both addresses share. The records are found through it in three forms: alone, after
    // "personal_" for a Drive ledger, and after a date and time for a ledger entry.
    static constexpr const char *kKey = "demo_loomvale_test";

    // The base set-up has seeded kSeatsTree by now, and the seed at the end replaces it. The two
    // accounts have different uids, d1 and l1, so a record can be told apart by address or uid
    // where its key can't do so.
    void SetUp() override
    {
        RightsTest::SetUp();
        tokens.insert(QStringLiteral("demo"), cloud->mintToken(QStringLiteral("d1"), QStringLiteral("demo@loomvale.test")));
        tokens.insert(QStringLiteral("lookalike"),
                      cloud->mintToken(QStringLiteral("l1"), QStringLiteral("demo.loomvale@test")));
        cloud->seed(tree());
    }

    static QJsonValue tree()
    {
        return json(R"({
          "subscriptions": {"demo_loomvale_test": {"email": "demo@loomvale.test", "tier": "solo", "seats": 3}},
          "beta_config": {
            "allowed_owners": {"demo_loomvale_test": "demo@loomvale.test"},
            "owner_requests": {"demo_loomvale_test": {"email": "demo@loomvale.test", "source": "app"}}},
          "invites": {"TAVR-OPEN-0001": {"code": "TAVR-OPEN-0001", "archiveName": "Open Air",
                                         "ownerEmail": "olga@loomvale.test", "driveFolderId": "folder-open"}},
          "manifest_ledger": {
            "personal_demo_loomvale_test": {"20240501_120000_demo_loomvale_test": {"uploaderEmail": "demo@loomvale.test"}},
            "folder-open": {"20240501_120000_demo_loomvale_test": {"uploaderEmail": "demo@loomvale.test"}}}
        })");
    }

    // Connects the account's Drive through the backend, as the owner's sign-in does.
    HttpReply connectDrive(const char *uid, const char *email)
    {
        // Sets which account the consent page will answer for. It must come before the consent
        // request, as the code handed out there is what tells the backend whose Drive is being
        // connected.
        cloud->setOAuth(QJsonObject{{QStringLiteral("account"), QJsonObject{{QStringLiteral("uid"), QString::fromLatin1(uid)},
                                                                            {QStringLiteral("email"), QString::fromLatin1(email)}}}});
        // The redirect address is percent-encoded here and plain in the body further down:
        // loomvale%3A%2Foauthredirect is loomvale:/oauthredirect. In OAuth the two must agree when
        // the code is exchanged.
        const QString consent = QStringLiteral("/o/oauth2/v2/auth?client_id=c&response_type=code"
                                               "&redirect_uri=loomvale%3A%2Foauthredirect&scope=https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fdrive.file");
        const HttpReply approved = sendHttp(cloud->port(), "GET", consent);
        // The consent is answered with a redirect, and the code sits in the query of its Location
        // header. It is fully decoded because it goes on in JSON, where percent escapes would be
        // taken literally.
        const QString code = QUrlQuery(QUrl(approved.header("Location"))).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        const QJsonObject body{{QStringLiteral("code"), code}, {QStringLiteral("redirectUri"), QStringLiteral("loomvale:/oauthredirect")}};
        // No token goes along, neither as a header nor in the body, so the account is known from
        // the code alone.
        return sendHttp(cloud->port(), "POST", QStringLiteral("/functions/connectOwnerDrive"), JsonCodec::serialize(body),
                        {{"Content-Type", "application/json"}});
    }

    // Asks whether the given address has a connected Drive. The address and the token are passed
    // separately and the tests give matching ones, so a false answer isn't due to asking about
    // someone else.
    QJsonValue ownerStatus(const char *caller, const char *email)
    {
        return send(caller, "GET", QStringLiteral("/functions/ownerStatus?email=") + QString::fromLatin1(email)).json();
    }
};

// The lookalike's path matches her own e-mail key in these requests, so a rule that compared keys
// alone would allow them. The address stored in the record has to be compared too.
TEST_F(LookalikeAddressTest, ALookalikeAddressNeitherReadsNorWritesTheOthersRecords)
{
    const QString key = QString::fromLatin1(kKey);
    const QByteArray ownRequest = R"({"email":"demo.loomvale@test","source":"app"})";
    const QByteArray entry = R"({"uploaderEmail":"demo.loomvale@test","totalFiles":1})";
    // The refused attempts come first and demo's accepted ones last. If the delete or the
    // replacement had gone through, demo's later reads and writes would meet a changed database.
    // The entries dated 20240502 are new nodes, so they are refused because demo already holds
    // that key in the ledger, not because they would overwrite something. Demo takes her request
    // back last, after renewing it.
    run({
        {"the other's subscription", "lookalike", "GET", QStringLiteral("subscriptions/") + key, {}, 401},
        {"the other's allow-list entry", "lookalike", "GET", QStringLiteral("beta_config/allowed_owners/") + key, {}, 401},
        {"deleting the other's access request", "lookalike", "DELETE", QStringLiteral("beta_config/owner_requests/") + key,
         {}, 401},
        {"replacing it with her own", "lookalike", "PUT", QStringLiteral("beta_config/owner_requests/") + key, ownRequest,
         401},
        {"the other's own Drive ledger", "lookalike", "GET", QStringLiteral("manifest_ledger/personal_") + key, {}, 401},
        {"the other's entry in an archive", "lookalike", "GET",
         QStringLiteral("manifest_ledger/folder-open/20240501_120000_") + key, {}, 401},
        {"an entry of hers under the key the other holds", "lookalike", "PUT",
         QStringLiteral("manifest_ledger/folder-open/20240502_120000_") + key, entry, 401},
        {"an entry of hers in the other's own Drive ledger", "lookalike", "PUT",
         QStringLiteral("manifest_ledger/personal_") + key + QStringLiteral("/20240502_120000_") + key, entry, 401},
        {"an entry naming the other, in her own name", "lookalike", "PUT",
         QStringLiteral("manifest_ledger/folder-open/20240502_130000_") + key,
         R"({"uploaderEmail":"demo@loomvale.test","totalFiles":1})", 401},
        {"the owner reads her subscription", "demo", "GET", QStringLiteral("subscriptions/") + key, {}, 200},
        {"the owner reads her allow-list entry", "demo", "GET", QStringLiteral("beta_config/allowed_owners/") + key, {}, 200},
        {"the owner reads her own Drive ledger", "demo", "GET", QStringLiteral("manifest_ledger/personal_") + key, {}, 200},
        {"the owner renews her request", "demo", "PUT", QStringLiteral("beta_config/owner_requests/") + key,
         R"({"email":"demo@loomvale.test","source":"app"})", 200},
        {"the owner takes her request back", "demo", "DELETE", QStringLiteral("beta_config/owner_requests/") + key, {}, 200},
    }, false);
    // The seat the other holds isn't the lookalike's to share.
    const QJsonObject check{{QStringLiteral("code"), QStringLiteral("TAVR-OPEN-0001")}};
    // Demo's entry already has a seat in folder-open. Counting contributors by key alone would
    // take the lookalike for demo and let her in on that seat.
    EXPECT_EQ(callFunction(QStringLiteral("contributeCheck"), check, "lookalike").json()[u"allowed"], QJsonValue(false));
    EXPECT_EQ(callFunction(QStringLiteral("contributeCheck"), check, "demo").json()[u"allowed"], QJsonValue(true));
}

// The Drive connection is stored under the e-mail key, so both accounts would use one node. The
// first to connect keeps it, and the other is refused with 409 instead of replacing it.
TEST_F(LookalikeAddressTest, ALookalikeCannotTakeOverOrDeleteTheOthersDriveConnection)
{
    // Without this connection there would be nothing to take over and the checks below would prove
    // nothing, so a failure ends the test.
    ASSERT_EQ(connectDrive("d1", "demo@loomvale.test").status, 200);
    const HttpReply taken = connectDrive("l1", "demo.loomvale@test");
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.json()[u"error"].toString(), u"email_key_taken");
    EXPECT_EQ(ownerStatus("lookalike", "demo.loomvale@test")[u"connected"], QJsonValue(false));
    // Scaffolding an archive works in the owner's Drive. If the backend looked the connection up
    // by key alone, this call would create the lookalike's archive in demo's Drive.
    EXPECT_EQ(callFunction(QStringLiteral("ownerScaffold"), {{QStringLiteral("archiveName"), QStringLiteral("Mine")}},
                           "lookalike")
                  .json()[u"error"]
                  .toString(),
              u"owner_not_connected");

    // Deleting her own account is her right and succeeds. The deletion must still pass over the
    // connection under the shared key, which the next two checks confirm from both sides: what
    // demo is told and what is stored.
    const HttpReply deleted =
        callFunction(QStringLiteral("deleteAccount"), {{QStringLiteral("confirm"), QStringLiteral("DELETE")}}, "lookalike");
    EXPECT_EQ(deleted.status, 200);
    EXPECT_EQ(ownerStatus("demo", "demo@loomvale.test")[u"connected"], QJsonValue(true));
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("backend/owners/") + QString::fromLatin1(kKey) + QStringLiteral("/uid")),
              QJsonValue(QStringLiteral("d1")));

    // A connection stored before it named its address belongs to the account whose uid it holds.
    cloud->seed(json(R"({"backend": {"owners": {"demo_loomvale_test": {"drive": true, "uid": "d1"}}}})"));
    EXPECT_EQ(connectDrive("l1", "demo.loomvale@test").status, 409);
    EXPECT_EQ(ownerStatus("lookalike", "demo.loomvale@test")[u"connected"], QJsonValue(false));
    // The uid fallback must work both ways: it shuts out l1 and still recognises d1, whose record
    // here has no address to compare.
    EXPECT_EQ(ownerStatus("demo", "demo@loomvale.test")[u"connected"], QJsonValue(true));
}

// A notice asks its recipient to send photos into the archives it names.
TEST_F(RightsTest, ANoticeNamesOnlyArchivesItsSenderHasASayIn)
{
    // Puts the sender's uid among the archive fields passed in. The sender stands in the body, so
    // the cases give the uid that belongs to the token they are sent with.
    const auto notice = [](const char *sender, const char *type, const QJsonObject &archives) {
        QJsonObject metadata = archives;
        metadata.insert(QStringLiteral("senderUid"), QString::fromLatin1(sender));
        return JsonCodec::serialize(QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)},
                                                {QStringLiteral("message"), QStringLiteral("Come and share")},
                                                {QStringLiteral("status"), QStringLiteral("unread")},
                                                {QStringLiteral("metadata"), metadata}});
    };
    // A tag may name several archives in one comma-separated string.
    const auto tag = [&](const char *sender, const char *codes) {
        return notice(sender, "friend_tagged", {{QStringLiteral("linkedArchiveCodes"), QString::fromLatin1(codes)}});
    };
    // An invitation names a single archive in a field of its own.
    const auto invite = [&](const char *sender, const char *code) {
        return notice(sender, "archive_invite", {{QStringLiteral("archiveInviteCode"), QString::fromLatin1(code)}});
    };
    QJsonObject tree = json(kSeatsTree).toObject();
    QJsonObject invites = tree.value(QStringLiteral("invites")).toObject();
    // Mallory's own archive, needed so that a mixed list can be tried: one code she may name
    // followed by one she may not.
    invites.insert(QStringLiteral("TAVR-MALS-0001"), json(R"({"code": "TAVR-MALS-0001", "ownerEmail": "mallory@loomvale.test",
                                                             "driveFolderId": "folder-mal"})"));
    tree.insert(QStringLiteral("invites"), invites);
    // The inbox of uid d1, who is none of the senders. No token is needed for the recipient, since
    // nothing is read back.
    const QString inbox = QStringLiteral("/notification_ledger/d1/n1.json");
    // The two kinds of notice ask for different standing. A tag is open to the owner and to a
    // contributor, so Carl may name Open Air because of his ledger entry; an invitation is for the
    // owner, so the same Carl is refused. In a list one code out of bounds spoils the whole
    // notice, even in second place. Empty parts are skipped, as in ",TAVR-MALS-0001,", and an
    // empty list is allowed.
    for (const auto &[name, caller, body, status] : std::initializer_list<std::tuple<const char *, const char *, QByteArray, int>>{
             {"a tag naming someone else's archive", "mallory", tag("m1", "TAVR-OPEN-0001"), 401},
             {"a tag naming it after her own", "mallory", tag("m1", "TAVR-MALS-0001,TAVR-OPEN-0001"), 401},
             {"a tag naming a code nobody holds", "mallory", tag("m1", "TAVR-NONE-0001"), 401},
             {"an invitation to someone else's archive", "mallory", invite("m1", "TAVR-OPEN-0001"), 401},
             {"an invitation by a contributor", "carl", invite("c1", "TAVR-OPEN-0001"), 401},
             {"a tag naming her own archive", "mallory", tag("m1", ",TAVR-MALS-0001,"), 200},
             {"a tag naming an archive she sends photos to", "carl", tag("c1", "TAVR-OPEN-0001"), 200},
             {"a tag naming no archive", "mallory", tag("m1", ""), 200},
             {"an invitation to her own archive", "olga", invite("o1", "TAVR-OPEN-0001"), 200},
         }) {
        SCOPED_TRACE(name);
        cloud->seed(tree);
        EXPECT_EQ(send(caller, "PUT", inbox, body).status, status);
    }
}

// A friendship is allowed by the other's outgoing request, so a request left over from before a
// block could still be accepted after it. The block has to remove the request and also count by
// itself.
TEST_F(RightsTest, ABlockLeavesNoRequestThatMakesTheTwoFriends)
{
    const QByteArray request = R"({"username":"carl"})";
    run({
        {"Carl asks Mallory: his outbox", "carl", "PUT", QStringLiteral("users/c1/friend_requests/outgoing/m1"), request, 200},
        {"and her inbox", "carl", "PUT", QStringLiteral("users/m1/friend_requests/incoming/c1"), request, 200},
    }, false);
    // Carl, who made the request, is the one who blocks. The entries that have to go lie on both
    // sides: in his outbox and in Mallory's inbox.
    const QJsonObject block{{QStringLiteral("targetUid"), QStringLiteral("m1")}, {QStringLiteral("blocked"), true}};
    ASSERT_EQ(callFunction(QStringLiteral("setBlock"), block, "carl").status, 200);
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("users/c1/friend_requests/outgoing/m1")).isNull());
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("users/m1/friend_requests/incoming/c1")).isNull());
    // The two attempts to accept fail for different reasons. At the first, Carl's outgoing request
    // is gone. At the second it is there again, which would be enough without a block, so the
    // refusal must come from the block itself.
    run({
        {"Mallory accepts the request", "mallory", "PUT", QStringLiteral("users/c1/friends/m1"), request, 401},
        // Carl's outbox is his own to write; the block still stands between them.
        {"a request Carl writes again", "carl", "PUT", QStringLiteral("users/c1/friend_requests/outgoing/m1"), request, 200},
        {"Mallory accepts that one", "mallory", "PUT", QStringLiteral("users/c1/friends/m1"), request, 401},
    }, false);
}

// An empty entity tag matches no node, so the write it guards is refused
// rather than carried out unconditionally.
TEST_F(RightsTest, AnEmptyIfMatchIsAMismatch)
{
    cloud->seed(json(R"({"users": {"m1": {"counter": 1}}})"));
    // The request is written out by hand so that the empty if-match header reaches the server
    // exactly like this. The rest is a valid write to her own record, which would set the counter
    // to 5.
    RawConnection connection(cloud->port());
    ASSERT_TRUE(connection.send("PUT /users/m1/counter.json HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer "
                                + tokens.value(QStringLiteral("mallory")).toUtf8()
                                + "\r\nif-match: \r\nContent-Length: 1\r\nConnection: close\r\n\r\n5"));
    const QByteArray reply = connection.readAll(QDeadlineTimer(30000));
    // Both refusals are accepted: 412 for a tag that doesn't match and 400 for a header judged
    // malformed. The counter below is what shows that the write wasn't carried out.
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 412") || reply.startsWith("HTTP/1.1 400")) << reply.left(100).constData();
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("users/m1/counter")), QJsonValue(1));
}

// The most memory the process has held so far, in kB.
qint64 peakMemoryKb(qint64 processId)
{
    // VmHWM in Linux's /proc status is a high-water mark, so a body that was held for a moment and
    // freed again still shows. Where the file can't be opened or has no such line the result is
    // -1, which callers must check before subtracting.
    QFile status(QStringLiteral("/proc/%1/status").arg(processId));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The status a request sent as raw bytes is answered with, or 0 when the
// connection closes without an answer. Large bodies go faster this way than
// through an HTTP client library.
int rawStatus(int port, const QByteArray &method, const QByteArray &target, const QByteArray &headers,
              const QByteArray &body)
{
    RawConnection connection(port);
    // The extra headers are pasted in as they are, so each must end in its own line break or it
    // would run into Content-Length. Asking for the connection to be closed lets the read below
    // end with the reply.
    connection.send(method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers
                    + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
    // The result isn't checked, because a server that refuses from the head may close the
    // connection while the body is still on its way. That is an expected outcome here, not a
    // failure.
    connection.send(body);
    const QByteArray reply = connection.readAll(QDeadlineTimer(60000));
    // "HTTP/1.1 " is nine characters long, so in "HTTP/1.1 413 ..." the three from position 9 are
    // the status.
    return reply.startsWith("HTTP/1.1 ") ? reply.mid(9, 3).toInt() : 0;
}

// A request's caller and path are judged from its head, and its body is held
// to the largest its kind of path takes, so a large body the server refuses
// costs it no memory, whichever service it is sent to.
TEST(HostileLoadTest, ABodyTheServerRefusesIsNeverHeldInMemory)
{
    DevCloud cloud; // its own, so its peak shows these requests alone
    const QByteArray signedIn =
        "Authorization: Bearer "
        + cloud.mintToken(QStringLiteral("m1"), QStringLiteral("mallory@loomvale.test")).toUtf8() + "\r\n";
    const QByteArray multipart = "Content-Type: multipart/related; boundary=b\r\n";
    // 64 MiB of "x" in quotes is a valid JSON string, so a refusal can't be put down to its
    // syntax.
    const QByteArray large = '"' + QByteArray(64 * 1024 * 1024, 'x') + '"';
    // The status shows which check came first. Signed out, or on a path no rule covers, the answer
    // is 401 whatever the size; a permitted caller meets the size limit with 413. The functions
    // are called without a header because their token is in the body, so size is what they can
    // judge from the head.
    const struct {
        const char *why;
        QByteArray method;
        QByteArray target;
        QByteArray headers;
        int status;
    } cases[] = {
        {"a database write signed out", "PUT", "/users/m1/x.json", "", 401},
        {"a database path no rule covers", "PUT", "/nowhere/x.json", signedIn, 401},
        {"her own record, but too large", "PUT", "/users/m1/x.json", signedIn, 413},
        {"a function's body beyond the functions' limit", "POST", "/functions/confirmUpload", "", 413},
        {"a safety function's likewise", "POST", "/functions/setBlock", "", 413},
        {"a Drive upload signed out", "POST", "/upload/drive/v3/files?uploadType=multipart", multipart, 401},
        {"Drive metadata beyond a metadata's size", "POST", "/drive/v3/files", signedIn, 413},
        {"a resumable start's metadata likewise", "POST", "/upload/drive/v3/files?uploadType=resumable", signedIn,
         413},
        {"a chunk for a session never opened", "PUT", "/upload/drive/v3/files?upload_id=forged", "", 404},
    };
    // The peak includes what the server needed to start, so it is read before the first large
    // request and subtracted afterwards.
    const qint64 before = peakMemoryKb(cloud.processId());
    ASSERT_GT(before, 0);
    for (const auto &c : cases)
        EXPECT_EQ(rawStatus(cloud.port(), c.method, c.target, c.headers, large), c.status) << c.why;
    // A GET's body would be read before routing: it is refused from the head,
    // which may reach the sender only as a closed connection.
    const int read = rawStatus(cloud.port(), "GET", "/functions/featuredSummary", "", large);
    EXPECT_TRUE(read == 413 || read == 0) << read;
    // The limit is 32 MiB, in kB, which is half of one body. A single request that had been
    // buffered whole would exceed it.
    EXPECT_LT(peakMemoryKb(cloud.processId()) - before, 32 * 1024);

    // The path and caller that got 413 above succeed with a body of one character, which shows
    // that size was the reason.
    EXPECT_EQ(rawStatus(cloud.port(), "PUT", "/users/m1/x.json", signedIn, "1"), 200);
    // This request is allowed its size, so it comes after the memory check, which it could
    // otherwise upset. The body has no part marked with boundary b, hence the 400: to find that
    // out the server must have let it past the caller and size checks.
    EXPECT_EQ(rawStatus(cloud.port(), "POST", "/upload/drive/v3/files?uploadType=multipart", signedIn + multipart,
                        large),
              400)
        << "a signed-in upload of a file's size is read (and this one is badly framed)";
}

// One address holds a share of the server's connections; beyond it a
// connection is answered at once, and everyone else is still served.
TEST(HostileLoadTest, OneAddressHoldsNoMoreThanItsShareOfConnections)
{
    DevCloud::Options options;
    // A small share keeps the number of connections the test must open low.
    options.connectionsPerAddress = 4;
    DevCloud cloud(options);
    // The connections have to stay open until the end of the test, so they are owned here instead
    // of inside the loop.
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < options.connectionsPerAddress; ++i) {
        held.push_back(std::make_unique<RawConnection>(cloud.port(), "127.0.0.2"));
        ASSERT_TRUE(held.back()->connected());
        // The request stops after its first line, without the empty line that ends the headers.
        // The server goes on waiting for the rest, so the connection keeps its place in the share.
        ASSERT_TRUE(held.back()->send("GET /functions/featuredSummary HTTP/1.1\r\n"));
    }
    RawConnection beyond(cloud.port(), "127.0.0.2");
    ASSERT_TRUE(beyond.send("GET /functions/featuredSummary HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_TRUE(beyond.readAll(QDeadlineTimer(4000)).startsWith("HTTP/1.1 503"));
    EXPECT_EQ(sendHttp(cloud.port(), "GET", QStringLiteral("/functions/featuredSummary")).status, 200);
    for (const auto &connection : held)
        EXPECT_TRUE(connection->stillOpen()) << "the connections within the share are still served";
}

} // namespace
