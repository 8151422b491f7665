/*
 * Sends requests to the functions endpoints of a development cloud and checks both the replies and
 * what is left in its database and drive. Each test starts from one seeded tree, in which olga
 * owns an archive and carl contributes to it; a test that needs another state seeds the tree again
 * with changes. Function calls carry the caller's token inside the JSON body, while ownerStatus
 * and direct database requests take it as a bearer header. Later expectations in a test often rest
 * on state left by its earlier requests, so the order of calls matters.
 */
#include "cloud_http.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"

#include <QDateTime>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

const char *kFeaturedArchiveTree = R"({
  "invites": {
    "TAVR-OPEN-0001": {"code": "TAVR-OPEN-0001", "archiveName": "Open Air", "ownerEmail": "olga@loomvale.test",
                       "driveFolderId": "folder-open", "events": []}
  },
  "backend": {
    "owners": {"olga_loomvale_test": {"drive": true, "photos": false, "uid": "o1"}},
    "featured": [{"code": "TAVR-OPEN-0001", "path": "/open-air"}]
  }
})";

class FunctionsTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first because seeding and minting both work through the cloud
        // inherited from it.
        DevCloudTest::SetUp();
        cloud->seed(json(kFeaturedArchiveTree));
        olga = cloud->mintToken(QStringLiteral("o1"), QStringLiteral("olga@loomvale.test"));
        // The address has a capital C while the database keys spell carl_loomvale_test, so the
        // tests with this token also cover the folding of case.
        carl = cloud->mintToken(QStringLiteral("c1"), QStringLiteral("Carl@loomvale.test"));
    }
    HttpReply call(const QString &name, QJsonObject body, const QString &token)
    {
        // An empty token leaves the field out of the body altogether instead of sending an empty
        // string; this is how a test calls without a caller.
        if (!token.isEmpty())
            body.insert(QStringLiteral("token"), token);
        return sendHttp(cloud->port(), "POST", QStringLiteral("/functions/") + name, JsonCodec::serialize(body),
                        {{"Content-Type", "application/json"}});
    }
    // The contributor is fixed to carl, so sending this body with another person's token produces
    // a mismatch. The default size of 5 is the length of the "12345" uploaded later.
    QJsonObject passRequest(const QString &code = QStringLiteral("TAVR-OPEN-0001"), qint64 size = 5)
    {
        return {{QStringLiteral("code"), code},
                {QStringLiteral("contributor"), QJsonObject{{QStringLiteral("uid"), QStringLiteral("c1")},
                                                            {QStringLiteral("email"), QStringLiteral("Carl@loomvale.test")}}},
                {QStringLiteral("fileMeta"), QJsonObject{{QStringLiteral("name"), QStringLiteral("IMG_1.jpg")},
                                                         {QStringLiteral("mime"), QStringLiteral("image/jpeg")},
                                                         {QStringLiteral("size"), double(size)}}},
                {QStringLiteral("eventFolderName"), QStringLiteral("2024-05-01 Open Air")}};
    }
    // Gives an empty string when the reply has no "error", so comparing it with an error code also
    // fails on an unexpected success.
    static QString errorOf(const HttpReply &reply) { return reply.json().toObject().value(QStringLiteral("error")).toString(); }
    // Seeds the suite's tree with each "a/b/c": value of the patch set into it.
    void seedPatched(const char *patch)
    {
        // Going back to the plain tree first keeps the patch of one case from leaking into the
        // next, so loops can call this once for each case.
        cloud->seed(json(kFeaturedArchiveTree));
        QJsonObject tree = cloud->database().toObject();
        const QJsonObject changes = json(patch).toObject();
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            const QStringList keys = it.key().split(u'/');
            // JSON objects are copied as values, so a changed child has to be inserted again into
            // each parent on the way back up. For "invites/TAVR-OPEN-0001/status", i = 0 handles
            // the root, i = 1 the invites, and i = 2 sets status in the record. A missing step
            // turns into an empty object through toObject(), which lets a patch create whole
            // branches such as archive_config. The std::function type is needed because the lambda
            // calls itself.
            std::function<QJsonValue(QJsonValue, int)> setAt = [&](QJsonValue node, int i) -> QJsonValue {
                QJsonObject object = node.toObject();
                object.insert(keys.at(i), i + 1 == keys.size() ? it.value() : setAt(object.value(keys.at(i)), i + 1));
                return object;
            };
            tree = setAt(tree, 0).toObject();
        }
        cloud->seed(tree);
    }
    // The code is sent in lower case although the record is keyed in upper case, so each accepted
    // confirmation also shows that the code is matched regardless of case. The manifest is a
    // QJsonValue so that a test can send something other than an object.
    QJsonObject confirmation(const QString &batchKey, const QJsonValue &manifest = QJsonObject{{QStringLiteral("totalFiles"), 1}})
    {
        return {{QStringLiteral("code"), QStringLiteral("tavr-open-0001")},
                {QStringLiteral("batchKey"), batchKey},
                {QStringLiteral("subfolderId"), QStringLiteral("sub")},
                {QStringLiteral("manifest"), manifest}};
    }

    QString olga;
    QString carl;
};

TEST_F(FunctionsTest, UploadPassOpensASessionIntoTheOwnersEventFolder)
{
    const HttpReply pass = call(QStringLiteral("requestUploadPass"), passRequest(), carl);
    ASSERT_EQ(pass.status, 200) << pass.body.constData();
    const QString session = pass.json().toObject().value(QStringLiteral("sessionUri")).toString();
    const QString subfolder = pass.json().toObject().value(QStringLiteral("subfolderId")).toString();
    ASSERT_TRUE(QUrl(session).isValid());

    // sendHttp takes the port and the target separately, so only the path and query of the session
    // address are kept. No token goes with the PUT: the session address alone has to lead to the
    // right upload.
    const HttpReply sent = sendHttp(cloud->port(), "PUT", QUrl(session).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority),
                                    "12345");
    ASSERT_EQ(sent.status, 200);
    const QString fileId = sent.json().toObject().value(QStringLiteral("id")).toString();
    EXPECT_EQ(cloud->driveContent(fileId), "12345");
    for (const QJsonValue &entry : cloud->driveFiles()) {
        const QJsonObject file = entry.toObject();
        if (file.value(QStringLiteral("id")).toString() == subfolder) {
            EXPECT_EQ(file.value(QStringLiteral("name")).toString(), QStringLiteral("2024-05-01 Open Air"));
            // The event folder must sit directly in the archive's driveFolderId.
            EXPECT_EQ(file.value(QStringLiteral("parents")).toArray(), QJsonArray{QStringLiteral("folder-open")});
            // Carl asked for the pass, yet folder and file belong to o1, the uid stored with the
            // owner's connection.
            EXPECT_EQ(file.value(QStringLiteral("ownerUid")).toString(), QStringLiteral("o1"));
        }
        if (file.value(QStringLiteral("id")).toString() == fileId) {
            EXPECT_EQ(file.value(QStringLiteral("ownerUid")).toString(), QStringLiteral("o1"));
        }
    }
    // A second pass for the same event reuses the folder.
    EXPECT_EQ(call(QStringLiteral("requestUploadPass"), passRequest(), carl).json().toObject().value(QStringLiteral("subfolderId")),
              QJsonValue(subfolder));
}

TEST_F(FunctionsTest, UploadPassRefusesWithTheCodesTheClientKnows)
{
    struct Case {
        const char *name;
        const char *patch; // merged into the database before the request
        bool asCarl;
        int status;
        const char *error;
    };
    // Each patch alters only what its case is about. Statuses follow a pattern: 403 where the
    // archive or the contributor is turned away, 409 where the owner's side is not ready. In
    // "seats taken" the cap is 1 and the ledger already holds an entry of ann, so carl would be a
    // second contributor and is refused.
    const Case cases[] = {
        {"no token", "{}", false, 401, "unauthenticated"},
        {"retired", R"({"invites/TAVR-OPEN-0001/status": "retired"})", true, 403, "archive_retired"},
        {"lapsed", R"({"invites/TAVR-OPEN-0001/status": "lapsed"})", true, 403, "archive_lapsed"},
        {"paused", R"({"invites/TAVR-OPEN-0001/submissionsPaused": true})", true, 403, "submissions_paused"},
        {"not set up", R"({"invites/TAVR-OPEN-0001/driveFolderId": ""})", true, 409, "archive_not_ready"},
        {"owner never connected", R"({"backend/owners/olga_loomvale_test": null})", true, 409, "owner_not_connected"},
        {"owner must reconnect", R"({"backend/owners/olga_loomvale_test/reconnectNeeded": true})", true, 409,
         "owner_reconnect_needed"},
        {"banned", R"({"archive_config/folder-open/banned/carl_loomvale_test": true})", true, 403, "contributor_banned"},
        {"seats taken", R"({"archive_config/folder-open/contributorCap": 1,
                            "manifest_ledger/folder-open/20240501_120000_ann_loomvale_test": {"x": 1}})",
         true, 403, "seats_full"},
    };
    for (const Case &c : cases) {
        // Puts the case name into each failure message; with EXPECT instead of ASSERT below, one
        // failing case does not hide the others.
        SCOPED_TRACE(c.name);
        seedPatched(c.patch);
        const HttpReply refused = call(QStringLiteral("requestUploadPass"), passRequest(), c.asCarl ? carl : QString());
        EXPECT_EQ(refused.status, c.status);
        EXPECT_EQ(errorOf(refused), QString::fromLatin1(c.error));
    }
}

TEST_F(FunctionsTest, UploadPassChecksTheContributorIsTheCaller)
{
    // The body names carl but the token is olga's.
    EXPECT_EQ(errorOf(call(QStringLiteral("requestUploadPass"), passRequest(), olga)), QStringLiteral("contributor_mismatch"));
    // Here caller and contributor agree, so the unknown code is the one thing left to refuse.
    EXPECT_EQ(errorOf(call(QStringLiteral("requestUploadPass"), passRequest(QStringLiteral("TAVR-NONE-0000")), carl)),
              QStringLiteral("archive_not_found"));
}

TEST_F(FunctionsTest, ConfirmationWritesTheLedgerWithoutReplacingAnEntry)
{
    // The three bodies share one batch key and differ only in totalFiles, so only the content of
    // the manifest tells a new batch from one that is sent again.
    const QString batchKey = QStringLiteral("20240501_120000_carl_loomvale_test");
    const QJsonObject first = confirmation(batchKey, QJsonObject{{QStringLiteral("totalFiles"), 1}});
    const QJsonObject second = confirmation(batchKey, QJsonObject{{QStringLiteral("totalFiles"), 2}});
    const QJsonObject third = confirmation(batchKey, QJsonObject{{QStringLiteral("totalFiles"), 3}});
    // The status is checked with EXPECT because the fatal ASSERT macros return without a value and
    // cannot be used in a lambda that returns a string.
    const auto ledgerKeyOf = [&](const QJsonObject &body) {
        const HttpReply reply = call(QStringLiteral("confirmUpload"), body, carl);
        EXPECT_EQ(reply.status, 200);
        return reply.json().toObject().value(QStringLiteral("ledgerKey")).toString();
    };
    EXPECT_EQ(ledgerKeyOf(first), batchKey);
    // The second 12:00:00 is held by a different manifest, so the entry moves on by one second and
    // the reply reports the key actually used.
    EXPECT_EQ(ledgerKeyOf(second), QStringLiteral("20240501_120001_carl_loomvale_test"));
    // A confirmation sent again after its reply was lost answers with the entry
    // stored the first time, wherever it went.
    EXPECT_EQ(ledgerKeyOf(second), QStringLiteral("20240501_120001_carl_loomvale_test"));
    // The first batch must still be found under its own key after another entry has been stored
    // behind it.
    EXPECT_EQ(ledgerKeyOf(first), batchKey);
    // Both 120000 and 120001 now hold other manifests, so this one goes to 120002.
    EXPECT_EQ(ledgerKeyOf(third), QStringLiteral("20240501_120002_carl_loomvale_test"));
    // The archive's ledger is keyed by its Drive folder, as the seat check reads it.
    const QJsonObject ledger = cloud->databaseAt(QStringLiteral("manifest_ledger/folder-open")).toObject();
    // QJsonObject returns its keys sorted, so the expected list has to be in ascending order. Five
    // accepted confirmations leave three entries, as the two repeats add none.
    EXPECT_EQ(ledger.keys(), (QStringList{batchKey, QStringLiteral("20240501_120001_carl_loomvale_test"),
                                          QStringLiteral("20240501_120002_carl_loomvale_test")}));
    // The caller's own ledger is keyed by uid instead of folder and must hold the same number of
    // entries.
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("user_ledger/c1")).toObject().size(), 3);
    // Without a token even a batch that is already stored gets no answer.
    EXPECT_EQ(call(QStringLiteral("confirmUpload"), first, QString()).status, 401);
}

TEST_F(FunctionsTest, ConfirmationNamesTheCallerAsUploaderWhateverTheManifestClaims)
{
    // The manifest claims olga's address and uid while the call is made with carl's token.
    const QJsonObject claimed{{QStringLiteral("totalFiles"), 1},
                              {QStringLiteral("uploaderEmail"), QStringLiteral("olga@loomvale.test")},
                              {QStringLiteral("uploaderUid"), QStringLiteral("o1")}};
    const QString batchKey = QStringLiteral("20240501_120000_carl_loomvale_test");
    ASSERT_EQ(call(QStringLiteral("confirmUpload"), confirmation(batchKey, claimed), carl).status, 200);
    // A confirmation is stored twice, under the archive's folder and under the caller's uid, and
    // the claim must be overruled in both copies.
    for (const QString &ledger : {QStringLiteral("manifest_ledger/folder-open/"), QStringLiteral("user_ledger/c1/")}) {
        const QJsonObject stored = cloud->databaseAt(ledger + batchKey).toObject();
        // The stored address keeps the capital letter of the token; only the key is in lower case.
        EXPECT_EQ(stored.value(u"uploaderEmail").toString(), u"Carl@loomvale.test");
        EXPECT_EQ(stored.value(u"uploaderUid").toString(), u"c1");
    }
    // Sent again after a lost reply, it is still the entry stored the first time.
    const HttpReply again = call(QStringLiteral("confirmUpload"), confirmation(batchKey, claimed), carl);
    // The stored entry differs from the manifest as sent, because its uploader fields were
    // replaced. Recognising the repeat has to allow for that: a plain comparison of the two would
    // see a new batch and move it to 120001, leaving two entries.
    EXPECT_EQ(again.json().toObject().value(u"ledgerKey").toString(), batchKey);
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("manifest_ledger/folder-open")).toObject().size(), 1);
}

TEST_F(FunctionsTest, ConfirmationPassesTheGatesOfThePassInTheCallersOwnName)
{
    struct Case {
        const char *name;
        const char *patch; // merged into the database before the request
        QString batchKey;
        QJsonValue manifest;
        int status;
        const char *error;
    };
    const QJsonObject manifest{{QStringLiteral("totalFiles"), 1}};
    // The manifest is itself one object and each round wraps another around it, so the result is
    // 33 objects deep.
    QJsonValue tooDeep = manifest;
    for (int i = 0; i < 32; ++i)
        tooDeep = QJsonObject{{QStringLiteral("n"), tooDeep}};
    // A batch key is a date, a time and the contributor's key, joined by '_'. The stamp must be a
    // real date, so 20241301 fails on its month although its digits have the right shape. A
    // malformed key gives 400, whereas a well-formed key with olga's name gives 403. The last four
    // cases send a valid key and manifest, so only the state of the archive can refuse them.
    const Case cases[] = {
        {"a stamp that rolls over", "{}", QStringLiteral("99999999_999999_carl_loomvale_test"), manifest, 400, "bad_request"},
        {"the stamp alone", "{}", QStringLiteral("99999999_999999_x"), manifest, 400, "bad_request"},
        {"no stamp", "{}", QStringLiteral("carl_loomvale_test"), manifest, 400, "bad_request"},
        {"a thirteenth month", "{}", QStringLiteral("20241301_120000_carl_loomvale_test"), manifest, 400, "bad_request"},
        {"a stamp without a contributor", "{}", QStringLiteral("20240501_120000_"), manifest, 400, "bad_request"},
        {"someone else's name", "{}", QStringLiteral("20240501_120000_olga_loomvale_test"), manifest, 403,
         "contributor_mismatch"},
        {"a manifest that is not an object", "{}", QStringLiteral("20240501_120000_carl_loomvale_test"), QJsonValue(3),
         400, "bad_request"},
        {"a manifest nested too deep", "{}", QStringLiteral("20240501_120000_carl_loomvale_test"), tooDeep, 400,
         "bad_request"},
        {"banned", R"({"archive_config/folder-open/banned/carl_loomvale_test": true})",
         QStringLiteral("20240501_120000_carl_loomvale_test"), manifest, 403, "contributor_banned"},
        {"retired", R"({"invites/TAVR-OPEN-0001/status": "retired"})", QStringLiteral("20240501_120000_carl_loomvale_test"),
         manifest, 403, "archive_retired"},
        {"paused", R"({"invites/TAVR-OPEN-0001/submissionsPaused": true})",
         QStringLiteral("20240501_120000_carl_loomvale_test"), manifest, 403, "submissions_paused"},
        {"seats taken", R"({"archive_config/folder-open/contributorCap": 1,
                            "manifest_ledger/folder-open/20240501_120000_ann_loomvale_test": {"x": 1}})",
         QStringLiteral("20240501_120000_carl_loomvale_test"), manifest, 403, "seats_full"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seedPatched(c.patch);
        // The "seats taken" case begins with an entry of ann, so the ledger is compared with its
        // earlier state and not with null.
        const QJsonValue ledgerBefore = cloud->databaseAt(QStringLiteral("manifest_ledger"));
        const HttpReply refused = call(QStringLiteral("confirmUpload"), confirmation(c.batchKey, c.manifest), carl);
        EXPECT_EQ(refused.status, c.status);
        EXPECT_EQ(errorOf(refused), QString::fromLatin1(c.error));
        EXPECT_EQ(cloud->databaseAt(QStringLiteral("manifest_ledger")), ledgerBefore);
        // No patch here seeds a user_ledger, so null shows that a refusal did not leave half of
        // the two-part write behind.
        EXPECT_EQ(cloud->databaseAt(QStringLiteral("user_ledger")), QJsonValue(QJsonValue::Null));
    }
}

TEST_F(FunctionsTest, ConfirmationLooksForAFreeSecondOnlySoFar)
{
    struct Case {
        const char *name;
        // Used both as the start of the occupied run and as the stamp of the batch being
        // confirmed, so the search begins at a taken second.
        const char *firstTaken;
        int taken; // entries of carl in the seconds from firstTaken on
        int status;
        // Null where the confirmation must be refused as ledger_busy.
        const char *ledgerKey;
    };
    // The search covers 60 seconds, counting the requested one. With 59 taken, 120000 to 120058
    // are occupied and 120059 is the last try. With 60 taken it gives up, although 120100 would be
    // free. After 99991231_235959 the next second falls in the year 10000, which no longer fits
    // the four digits of the stamp.
    const Case cases[] = {
        {"the 60th second is free", "20240501_120000", 59, 200, "20240501_120059_carl_loomvale_test"},
        {"a full minute taken", "20240501_120000", 60, 409, nullptr},
        {"the last second of year 9999 taken", "99991231_235959", 1, 409, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject entries;
        QDateTime stamp = QDateTime::fromString(QString::fromLatin1(c.firstTaken), QStringLiteral("yyyyMMdd_HHmmss"));
        // These entries have the same totalFiles as the confirmation but no uploader fields, and
        // must count as taken seconds, not as the same batch sent before.
        for (int i = 0; i < c.taken; ++i, stamp = stamp.addSecs(1))
            entries.insert(stamp.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral("_carl_loomvale_test"),
                           QJsonObject{{QStringLiteral("totalFiles"), 1}});
        seedPatched("{}");
        // The tree is read after the plain one is restored, then the whole ledger is inserted at
        // once, replacing that of the case before.
        QJsonObject tree = cloud->database().toObject();
        tree.insert(QStringLiteral("manifest_ledger"), QJsonObject{{QStringLiteral("folder-open"), entries}});
        cloud->seed(tree);
        const HttpReply reply = call(QStringLiteral("confirmUpload"),
                                     confirmation(QString::fromLatin1(c.firstTaken) + QStringLiteral("_carl_loomvale_test")), carl);
        EXPECT_EQ(reply.status, c.status);
        if (c.ledgerKey) {
            EXPECT_EQ(reply.json().toObject().value(QStringLiteral("ledgerKey")).toString(), QString::fromLatin1(c.ledgerKey));
        } else {
            EXPECT_EQ(errorOf(reply), QStringLiteral("ledger_busy"));
        }
        // A success adds exactly one entry, and a refusal leaves the count as it was.
        EXPECT_EQ(cloud->databaseAt(QStringLiteral("manifest_ledger/folder-open")).toObject().size(),
                  c.taken + (c.status == 200 ? 1 : 0));
    }
}

TEST_F(FunctionsTest, OwnerConnectsDriveAndPhotosThenScaffoldsAndSwitchesTheGallery)
{
    // Plays the owner's consent: it makes nora the signed-in account, requests the consent page
    // for the given scope and takes the code from the redirect in the Location header. Each
    // connection below obtains its own code this way.
    const auto ownerCode = [&](const QString &scope) {
        cloud->setOAuth(QJsonObject{{QStringLiteral("account"), QJsonObject{{QStringLiteral("uid"), QStringLiteral("n1")},
                                                                            {QStringLiteral("email"), QStringLiteral("nora@loomvale.test")}}}});
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("client_id"), QStringLiteral("c"));
        query.addQueryItem(QStringLiteral("redirect_uri"), QStringLiteral("loomvale:/oauthredirect"));
        query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
        // The scope contains spaces, colons and slashes. QUrlQuery keeps percent sequences as they
        // are, so encoding the value here does not encode it twice.
        query.addQueryItem(QStringLiteral("scope"), QString::fromLatin1(QUrl::toPercentEncoding(scope)));
        const HttpReply consent = sendHttp(cloud->port(), "GET", QStringLiteral("/o/oauth2/v2/auth?") + query.toString(QUrl::FullyEncoded));
        // The code is fully decoded because it travels on in a JSON body, not in a URL.
        return QUrlQuery(QUrl(consent.header("Location"))).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    };
    // The uid and address match the account set in ownerCode, so the connection made through
    // consent is the one this token later finds.
    const QString nora = cloud->mintToken(QStringLiteral("n1"), QStringLiteral("nora@loomvale.test"));
    const auto status = [&](const QString &email, const QString &token) {
        return sendHttp(cloud->port(), "GET", QStringLiteral("/functions/ownerStatus?email=") + QUrl::toPercentEncoding(email),
                        {}, bearer(token));
    };
    // An owner who never connected gets a normal answer with both flags false, not an error.
    EXPECT_EQ(status(QStringLiteral("nora@loomvale.test"), nora).json(), json(R"({"connected":false,"photosConnected":false})"));
    EXPECT_EQ(status(QStringLiteral("olga@loomvale.test"), nora).status, 403) << "status of someone else";
    EXPECT_EQ(errorOf(call(QStringLiteral("ownerScaffold"), {{QStringLiteral("archiveName"), QStringLiteral("Gala")}}, nora)),
              QStringLiteral("owner_not_connected"));

    // A code that was never issued is answered with "ok": false. The later checks need this
    // attempt to leave nora able to connect.
    const HttpReply reused = call(QStringLiteral("connectOwnerDrive"), {{QStringLiteral("code"), QStringLiteral("4/bogus")},
                                                                        {QStringLiteral("platform"), QStringLiteral("ios")}}, {});
    EXPECT_EQ(reused.json().toObject().value(QStringLiteral("ok")), QJsonValue(false));
    // The connect calls send no token, so whose drive is being connected can be learned only
    // through the code.
    const HttpReply drive = call(QStringLiteral("connectOwnerDrive"),
                                 {{QStringLiteral("code"), ownerCode(QStringLiteral("openid https://www.googleapis.com/auth/drive.file"))},
                                  {QStringLiteral("redirectUri"), QStringLiteral("loomvale:/oauthredirect")},
                                  {QStringLiteral("platform"), QStringLiteral("ios")}}, {});
    EXPECT_EQ(drive.json(), json(R"({"ok":true})"));
    const HttpReply photos = call(QStringLiteral("connectOwnerPhotos"),
                                  {{QStringLiteral("code"), ownerCode(QStringLiteral("https://www.googleapis.com/auth/photoslibrary.appendonly"))},
                                   {QStringLiteral("redirectUri"), QStringLiteral("loomvale:/oauthredirect")},
                                   {QStringLiteral("platform"), QStringLiteral("ios")}}, {});
    EXPECT_EQ(photos.json(), json(R"({"ok":true})"));
    // Asking with a capital N must find the same connection. Both flags are true only if the
    // photos step kept what the drive step had stored.
    EXPECT_EQ(status(QStringLiteral("Nora@loomvale.test"), nora).json(), json(R"({"connected":true,"photosConnected":true})"));

    const HttpReply scaffold = call(QStringLiteral("ownerScaffold"), {{QStringLiteral("archiveName"), QStringLiteral("Gala")},
                                                                      {QStringLiteral("festivalName"), QStringLiteral("Summer")}}, nora);
    ASSERT_EQ(scaffold.json().toObject().value(QStringLiteral("ok")), QJsonValue(true));
    // The cloud's drive may hold files of several owners, so only those of n1 are collected. The
    // comparison includes their order: the outer folders come first, down to the archive "Gala",
    // then the folders made for it.
    QStringList names;
    for (const QJsonValue &file : cloud->driveFiles())
        if (file.toObject().value(QStringLiteral("ownerUid")).toString() == QStringLiteral("n1"))
            names << file.toObject().value(QStringLiteral("name")).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Loomvale"), QStringLiteral("Summer"), QStringLiteral("Gala"),
                                  QStringLiteral("_Pro Content"), QStringLiteral("Pro Shots"), QStringLiteral("Board Audio"),
                                  QStringLiteral("_Long Form")}));

    // The invite is added to the current database instead of a fresh tree, because seeding anew
    // would drop the connection nora has just made.
    QJsonObject tree = cloud->database().toObject();
    QJsonObject invites = tree.value(QStringLiteral("invites")).toObject();
    invites.insert(QStringLiteral("TAVR-GALA-0002"), json(R"({"code":"TAVR-GALA-0002","ownerEmail":"nora@loomvale.test"})"));
    tree.insert(QStringLiteral("invites"), invites);
    cloud->seed(tree);
    const QJsonObject gallery{{QStringLiteral("code"), QStringLiteral("TAVR-GALA-0002")}, {QStringLiteral("enabled"), true}};
    // Carl is tried before the owner, with the same body, so the caller alone decides between
    // refusal and success.
    EXPECT_EQ(errorOf(call(QStringLiteral("setGallery"), gallery, carl)), QStringLiteral("not_owner"));
    EXPECT_EQ(call(QStringLiteral("setGallery"), gallery, nora).json(), json(R"({"ok":true})"));
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("invites/TAVR-GALA-0002/galleryEnabled")), QJsonValue(true));
}

// The database rules and the functions judge ownership by one e-mail
// comparison: a record whose stored owner has a stray space belongs to nobody
// for both, where the functions once trimmed and the rules did not.
TEST_F(FunctionsTest, RulesAndFunctionsAgreeOnWhoOwnsARecord)
{
    // The capital O appears in both halves of this test, so the trailing space is the only
    // difference between refusal and success.
    seedPatched(R"({"invites/TAVR-OPEN-0001/ownerEmail": "Olga@loomvale.test "})");
    const QJsonObject gallery{{QStringLiteral("code"), QStringLiteral("TAVR-OPEN-0001")}, {QStringLiteral("enabled"), false}};
    EXPECT_EQ(errorOf(call(QStringLiteral("setGallery"), gallery, olga)), QStringLiteral("not_owner"));
    // The same attempt made directly on the database: the rules answer 401 where the function
    // reports not_owner.
    EXPECT_EQ(sendHttp(cloud->port(), "PATCH", QStringLiteral("/invites/TAVR-OPEN-0001.json"), R"({"galleryEnabled":false})",
                       bearer(olga)).status, 401);

    seedPatched(R"({"invites/TAVR-OPEN-0001/ownerEmail": "Olga@loomvale.test"})");
    EXPECT_EQ(call(QStringLiteral("setGallery"), gallery, olga).json(), json(R"({"ok":true})"));
    EXPECT_EQ(sendHttp(cloud->port(), "PATCH", QStringLiteral("/invites/TAVR-OPEN-0001.json"), R"({"galleryEnabled":true})",
                       bearer(olga)).status, 200);
}

TEST_F(FunctionsTest, BodiesOverTheFunctionsLimitAreRefused)
{
    // The name alone takes 10 * 1024 * 1024 = 10485760 bytes, and the JSON around it and the token
    // push the body a little beyond that.
    const QJsonObject large{{QStringLiteral("archiveName"), QString(10 * 1024 * 1024, u'a')}};
    const HttpReply refused = call(QStringLiteral("ownerScaffold"), large, olga);
    EXPECT_EQ(refused.status, 413);
    EXPECT_EQ(errorOf(refused), QStringLiteral("payload_too_large"));
}

TEST_F(FunctionsTest, FeaturedSummaryIsAPlainGet)
{
    // No token is sent. The list is stored under backend/featured but is returned under the key
    // "races".
    const HttpReply reply = sendHttp(cloud->port(), "GET", QStringLiteral("/functions/featuredSummary"));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json(), json(R"({"races":[{"code":"TAVR-OPEN-0001","path":"/open-air"}]})"));
}

} // namespace

// Deleting an account takes the word "DELETE" and a caller, and removes
// the caller's own records and the connection the backend keeps for them;
// what belongs to others, and the archive records, stay.
TEST_F(FunctionsTest, DeleteAccountRemovesTheCallersRecordsAlone)
{
    // Carl and olga get records of the same kinds, so a deletion that reaches too far shows up in
    // olga's.
    seedPatched(R"({
      "users/c1": {"profile": {"email": "Carl@loomvale.test", "username": "carl"}},
      "users/o1": {"profile": {"email": "olga@loomvale.test", "username": "olga"}, "friends": {"c1": true}},
      "usernames/carl": {"uid": "c1"},
      "usernames/olga": {"uid": "o1"},
      "credit_profiles/c1": {"name": "Carl"},
      "notification_ledger/c1/n1": {"type": "friend_request"},
      "notification_ledger/o1/n1": {"type": "friend_request"},
      "user_ledger/c1/20240501T120000_carl": {"totalFiles": 1},
      "backend/owners/carl_loomvale_test": {"drive": true, "uid": "c1"}
    })");
    // The refusal loop requires each of these paths to exist, so the null checks after the
    // deletion cannot pass merely because a path was never seeded.
    const QStringList carls{"users/c1", "usernames/carl", "credit_profiles/c1", "notification_ledger/c1",
                            "user_ledger/c1", "backend/owners/carl_loomvale_test"};
    // The first path contains carl's uid but lies inside olga's record, so it has to stay.
    const QStringList others{"users/o1/friends/c1", "usernames/olga", "notification_ledger/o1",
                             "backend/owners/olga_loomvale_test", "invites/TAVR-OPEN-0001"};

    // Each refusal has a single cause: the first has the right word but no token, the others a
    // token but no exact "DELETE". The word is matched with its case.
    struct Refusal {
        const char *name;
        QJsonObject body;
        bool withToken;
        int status;
    } const refusals[] = {
        {"no token", {{"confirm", "DELETE"}}, false, 401},
        {"no confirmation", {}, true, 400},
        {"another word", {{"confirm", "delete"}}, true, 400},
    };
    // The tree is not seeded again between the cases, since a refused call must not remove
    // anything.
    for (const Refusal &r : refusals) {
        const HttpReply reply = call(QStringLiteral("deleteAccount"), r.body, r.withToken ? carl : QString());
        EXPECT_EQ(reply.status, r.status) << r.name;
        for (const QString &path : carls)
            EXPECT_FALSE(cloud->databaseAt(path).isNull()) << r.name << " " << path.toStdString();
    }

    const HttpReply deleted = call(QStringLiteral("deleteAccount"), {{"confirm", "DELETE"}}, carl);
    ASSERT_EQ(deleted.status, 200) << deleted.body.constData();
    EXPECT_EQ(deleted.json(), json(R"({"ok": true})"));
    for (const QString &path : carls)
        EXPECT_TRUE(cloud->databaseAt(path).isNull()) << path.toStdString();
    for (const QString &path : others)
        EXPECT_FALSE(cloud->databaseAt(path).isNull()) << path.toStdString();
}
