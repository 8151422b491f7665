// The claim sheet against the stand-in cloud: the archive's folder tree is
// found or made at the top of the owner's own Drive (never in a folder of
// the same name someone shared with them), the invite record points at the
// archive folder and loses its "provisioned" mark, the owned archive is
// recorded once however often the claim runs, and a failed gallery step
// stays on screen.
#include "app/root_fixture.h"

#include "kit/lv_sheet_frame.h"
#include "model/archive_manager.h"
#include "platform/http_client.h"
#include "screens/home/claim_flow_text.h"
#include "screens/home/claim_flow_view.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The code is also the record's key under "invites" and part of the path a fault is set on, so it
// must equal the "code" in the JSON below.
const QString kClaimCode = QStringLiteral("TAVR-HRBR-0001");

// A record the service set up for the demo user, waiting to be claimed.
QJsonObject provisionedRecord(const std::optional<QString> &festival, const QString &ownerEmail)
{
    // The empty driveFolderId and the "provisioned" mark are the two fields a claim is expected to
    // change. The category, the permission and the single event are there to be found again in the
    // recorded archive.
    QJsonObject record = json(R"({"code": "TAVR-HRBR-0001", "archiveName": "Harbour Nights",
        "ownerEmail": "demo@loomvale.test", "driveFolderId": "", "contributorPermission": "Upload Only", "provisioned": true,
        "category": "Concert", "createdAt": "2024-05-01T12:00:00Z",
        "events": [{"id": "6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D09", "name": "Pier Night", "venue": "Pier 4",
          "latitude": 40.7, "longitude": -74.0, "radiusKm": 1, "dateISO": "2024-07-01T20:00:00Z",
          "allTime": false, "isEnabled": true}]})").toObject();
    // Replaces the address in the literal, so that the same record can wait for a different user.
    record.insert(QStringLiteral("ownerEmail"), ownerEmail);
    // No festival leaves the key out altogether, while an empty one is stored as an empty string.
    // The tree cases use both.
    if (festival)
        record.insert(QStringLiteral("festivalName"), *festival);
    return record;
}

// Every folder in the stand-in's Drive as "owner:path/from/the/top".
QStringList folderPaths(const QJsonArray &files)
{
    QHash<QString, QJsonObject> byId;
    for (const QJsonValue &file : files)
        byId.insert(file[u"id"].toString(), file.toObject());
    QStringList paths;
    for (const QJsonObject &file : byId) {
        if (file[u"mimeType"].toString() != u"application/vnd.google-apps.folder")
            continue;
        QString path = file[u"name"].toString();
        // Climbs from the folder through its first parent until a file has none, putting each name
        // in front. "Pro Shots" becomes "_Pro Content/Pro Shots", then "Harbour Nights/_Pro
        // Content/Pro Shots", and so on up. A parent that is not in the list gives an empty
        // object, which ends the climb and leaves a leading slash.
        for (QJsonObject at = file; !at[u"parents"].toArray().isEmpty();) {
            at = byId.value(at[u"parents"].toArray().first().toString());
            path = at[u"name"].toString() + u'/' + path;
        }
        paths << file[u"ownerUid"].toString() + u':' + path;
    }
    // A QHash has no fixed order, so the paths are sorted. Equal paths are kept, because the tree
    // test counts them to find a folder made twice.
    paths.sort();
    return paths;
}

// The folder at "top/…/name" in the owner's Drive.
QString folderIdAt(const QJsonArray &files, const QString &path, const QString &ownerUid)
{
    // Holds the id found one level up. While it is unset a match must have no parents, which ties
    // the first name to the top of the Drive.
    std::optional<QString> parent;
    for (const QString &name : path.split(u'/')) {
        // Name, owner and parent must all fit. For "Loomvale/Harbour Nights" the first round finds
        // a parentless "Loomvale" of this owner, and the second a "Harbour Nights" whose parents
        // contain that id.
        const auto found = std::find_if(files.begin(), files.end(), [&](const QJsonValue &file) {
            const QJsonArray parents = file[u"parents"].toArray();
            return file[u"name"].toString() == name && file[u"ownerUid"].toString() == ownerUid
                   && (parent ? parents.contains(*parent) : parents.isEmpty());
        });
        // One missing step ends the search with an empty string, which callers test with
        // isEmpty().
        if (found == files.end())
            return {};
        parent = (*found)[u"id"].toString();
    }
    return parent.value_or(QString());
}

} // namespace

TEST(ClaimFlowText, GalleryReplyCountsOnlyAnOkThatIsTrue)
{
    struct Case {
        int status;
        QByteArray body;
        bool enabled;
    };
    // Two things are needed together: a success status and a JSON object whose "ok" is the boolean
    // true. The string "true" fails, an array fails, and a 409 fails even with the right body,
    // while 204 and extra keys do no harm.
    const Case cases[] = {
        {200, R"({"ok": true})", true},
        {204, R"({"ok": true, "extra": 1})", true},
        {200, R"({"ok": false})", false},
        {200, R"({"ok": "true"})", false},
        {200, R"({})", false},
        {200, R"([true])", false},
        {200, "not json", false},
        {409, R"({"ok": true})", false},
        {0, {}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClaimFlowText::galleryEnabled(c.status, c.body), c.enabled) << c.status << ' ' << c.body.constData();
}

class ClaimFlowTest : public RootFixture {
protected:
    // Each test seeds before it calls makeRoot(), so the record is already in the cloud when the
    // root starts.
    void seedClaim(const std::optional<QString> &festival = std::nullopt,
                   const QString &ownerEmail = QStringLiteral("demo@loomvale.test"))
    {
        cloud->seed(QJsonObject{
            {QStringLiteral("invites"), QJsonObject{{kClaimCode, provisionedRecord(festival, ownerEmail)}}}});
    }

    // The record as the home screen's check hands it to the sheet.
    ArchiveInvite claimInvite() const
    {
        // Reads the record through the root's own service, so it needs a root that is signed in. A
        // call after a claim returns the changed record, which is what the second claim in the
        // tree test starts from.
        for (const ArchiveInvite &invite : runTask(root->invites().listAllInvites()))
            if (invite.code == kClaimCode)
                return invite;
        // ADD_FAILURE marks the test as failed but does not stop it, so an empty invite is still
        // returned to the caller.
        ADD_FAILURE() << "no record to claim";
        return {};
    }

    ClaimFlowController::Services services()
    {
        LVAppRoot &r = *root;
        // The values are matched by position, so their order must follow the members of Services.
        return {r.auth(), r.drive(), r.invites(), r.archives(), r.account(), r.telemetry(), r.functions()};
    }

    // A claim run to its end; the phase it ended in.
    ClaimFlowController::Phase runClaim(ClaimFlowController &claim)
    {
        // runTask returns when the claim has ended, so the phase read next is its result and not a
        // step on the way.
        runTask(claim.claim());
        return claim.phase();
    }

    static QString uid() { return demo[u"uid"].toString(); }
};

// The name becomes the end of the test's name, where GoogleTest accepts letters, digits and
// underscores. The path runs from the top of the Drive down to the archive's folder.
struct ClaimTreeCase {
    const char *name;
    std::optional<QString> festival;
    QString archivePath;
};

class ClaimTreeTest : public ClaimFlowTest, public testing::WithParamInterface<ClaimTreeCase> {};

// A missing and an empty festival both put the archive straight under "Loomvale". A named one adds
// a level between the two.
INSTANTIATE_TEST_SUITE_P(Festivals, ClaimTreeTest,
                         testing::Values(ClaimTreeCase{"none", std::nullopt, QStringLiteral("Loomvale/Harbour Nights")},
                                         ClaimTreeCase{"empty", QString(), QStringLiteral("Loomvale/Harbour Nights")},
                                         ClaimTreeCase{"named", QStringLiteral("Coast Fest"),
                                                       QStringLiteral("Loomvale/Coast Fest/Harbour Nights")}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(ClaimTreeTest, TheTreeIsBuiltInTheOwnersDriveAndASecondClaimDoublesNothing)
{
    const ClaimTreeCase &c = GetParam();
    seedClaim(c.festival);
    makeRoot();
    ASSERT_TRUE(startSignedIn());
    // Taken before the claim, as the base the changed record is compared with.
    const QJsonObject before = cloud->databaseAt(QStringLiteral("invites/") + kClaimCode).toObject();

    ClaimFlowController claim(services(), claimInvite());
    ASSERT_EQ(runClaim(claim), ClaimFlowController::Phase::done) << claim.errorText().toStdString();

    const QJsonArray files = cloud->driveFiles();
    QStringList expected{uid() + u':' + c.archivePath};
    for (const QString &sub : {QStringLiteral("/_Pro Content"), QStringLiteral("/_Pro Content/Pro Shots"),
                               QStringLiteral("/_Pro Content/Board Audio"), QStringLiteral("/_Long Form")})
        expected << uid() + u':' + c.archivePath + sub;
    // Adds the folders above the archive by cutting the last name off each time. "Loomvale/Coast
    // Fest/Harbour Nights" gives "Loomvale/Coast Fest" and then "Loomvale", where no slash is left
    // and the loop ends. With the archive and its four subfolders that makes seven expected
    // folders, or six without a festival.
    for (QString path = c.archivePath; path.contains(u'/');) {
        path = path.section(u'/', 0, -2);
        expected << uid() + u':' + path;
    }
    // The stand-in's Drive outlives a test, so folders of earlier claims may be
    // there: each folder of the tree exists once.
    const QStringList paths = folderPaths(files);
    for (const QString &path : expected)
        EXPECT_EQ(paths.count(path), 1) << path.toStdString();

    // The record: the archive folder in, "provisioned" out, nothing else changed.
    const QString archiveFolder = folderIdAt(files, c.archivePath, uid());
    QJsonObject record = cloud->databaseAt(QStringLiteral("invites/") + kClaimCode).toObject();
    // take() also removes the field, so the comparison below covers the rest of the record.
    // "provisioned" is removed from the expected side alone, so a mark left in the cloud would
    // make the two differ.
    EXPECT_EQ(record.take(u"driveFolderId").toString(), archiveFolder);
    QJsonObject expectedRecord = before;
    expectedRecord.remove(u"provisioned");
    expectedRecord.remove(u"driveFolderId");
    EXPECT_EQ(record, expectedRecord);

    const QList<Archive> owned = root->archives().myArchives();
    ASSERT_EQ(owned.size(), 1);
    const Archive &archive = owned.first();
    EXPECT_TRUE(archive.isOwner);
    EXPECT_EQ(archive.driveFolderId, archiveFolder);
    EXPECT_EQ(archive.inviteCode, kClaimCode);
    EXPECT_EQ(archive.ownerEmail, u"demo@loomvale.test");
    // Compared as optionals: an empty festival has to come back as an empty string and a missing
    // one as no value, though both lead to the same folder path.
    EXPECT_EQ(archive.festivalName, c.festival);
    EXPECT_EQ(archive.archiveEvents.size(), 1);
    EXPECT_EQ(archive.category, QStringLiteral("Concert"));
    EXPECT_EQ(archive.privateUploads, true);
    EXPECT_TRUE(archive.eventIds.isEmpty());

    // Claiming once more finds every folder and updates the same archive.
    ClaimFlowController again(services(), claimInvite());
    ASSERT_EQ(runClaim(again), ClaimFlowController::Phase::done);
    // The size of the whole Drive is compared, so a folder made twice anywhere in it would show.
    EXPECT_EQ(cloud->driveFiles().size(), files.size());
    ASSERT_EQ(root->archives().myArchives().size(), 1);
    EXPECT_EQ(root->archives().myArchives().first().id, archive.id);
}

TEST_F(ClaimFlowTest, ALoomvaleFolderSharedBySomeoneElseIsNotUsed)
{
    // An owner new to the stand-in's Drive, which keeps its files between tests.
    const QJsonObject carol{{QStringLiteral("uid"), QStringLiteral("uid-claim-carol")},
                            {QStringLiteral("email"), QStringLiteral("carol@loomvale.test")},
                            {QStringLiteral("name"), QStringLiteral("Carol Claim")}};
    // Comes before startSignedIn(), so that the sign-in is Carol's and not the demo user's.
    signInAs(carol);
    seedClaim(std::nullopt, carol[u"email"].toString());
    makeRoot();
    ASSERT_TRUE(startSignedIn());
    const QString carolUid = carol[u"uid"].toString();
    // She must start without a "Loomvale" folder of her own. Otherwise the claim could pick that
    // one and never have to choose whether to use Bob's.
    ASSERT_TRUE(folderIdAt(cloud->driveFiles(), QStringLiteral("Loomvale"), carolUid).isEmpty());

    // Bob keeps a "Loomvale" folder at the top of his Drive and shares it with the demo user.
    const QString bob = cloud->mintToken(QStringLiteral("uid-bob"), QStringLiteral("bob@example.com"), 3600,
                                         QStringLiteral("https://www.googleapis.com/auth/drive"));
    HttpClient http;
    // Sends as Bob, with his token, past the root and its signed-in user. A reply that is not JSON
    // gives an empty object, and a status other than 200 fails the test.
    const auto post = [&](const QString &path, const QJsonObject &body) {
        HttpRequest request;
        request.method = "POST";
        request.url = QUrl(cloud->googleApisUrl().toString() + path);
        request.header("Authorization", "Bearer " + bob.toUtf8());
        request.jsonBody(body);
        const HttpResponse reply = runTask(http.send(std::move(request)));
        EXPECT_EQ(reply.status, 200) << reply.body.constData();
        return reply.json().value_or(QJsonValue()).toObject();
    };
    // The body names no parent, so the folder lands at the top of Bob's Drive, the same place
    // where the claim looks for "Loomvale" in Carol's.
    const QString shared = post(QStringLiteral("/drive/v3/files"),
                                {{QStringLiteral("name"), QStringLiteral("Loomvale")},
                                 {QStringLiteral("mimeType"), QStringLiteral("application/vnd.google-apps.folder")}})[u"id"]
                               .toString();
    // The writer role goes to Carol's address, the user this claim runs as, so the folder is one
    // she could write to.
    post(QStringLiteral("/drive/v3/files/") + shared + QStringLiteral("/permissions"),
         {{QStringLiteral("type"), QStringLiteral("user")},
          {QStringLiteral("role"), QStringLiteral("writer")},
          {QStringLiteral("emailAddress"), carol[u"email"]}});

    ClaimFlowController claim(services(), claimInvite());
    ASSERT_EQ(runClaim(claim), ClaimFlowController::Phase::done) << claim.errorText().toStdString();
    const QJsonArray files = cloud->driveFiles();
    const QString own = folderIdAt(files, QStringLiteral("Loomvale"), carolUid);
    EXPECT_FALSE(folderIdAt(files, QStringLiteral("Loomvale/Harbour Nights"), carolUid).isEmpty());
    EXPECT_FALSE(own.isEmpty());
    EXPECT_NE(own, shared);
    // Goes through the files of all owners, so nothing may have been put into Bob's folder by
    // anyone.
    for (const QJsonValue &file : files)
        EXPECT_FALSE(file[u"parents"].toArray().contains(shared)) << file[u"name"].toString().toStdString();
}

TEST_F(ClaimFlowTest, AFailedRecordPatchIsShownAndTheRetryReusesTheFolders)
{
    seedClaim();
    makeRoot();
    ASSERT_TRUE(startSignedIn());
    ClaimFlowController claim(services(), claimInvite());
    // The claim stops at the record and leaves no archive in the manager. The fault is spent on
    // this run, so the retry goes through with nothing to clear.
    cloud->injectFault(Fault::reply(QStringLiteral("/invites/") + kClaimCode + QStringLiteral(".json"), 503));
    ASSERT_EQ(runClaim(claim), ClaimFlowController::Phase::error);
    EXPECT_FALSE(claim.errorText().isEmpty());
    EXPECT_TRUE(root->archives().myArchives().isEmpty());
    const qsizetype folders = cloud->driveFiles().size();

    // retry() starts the claim and returns, hence the wait. The unchanged file count then shows
    // that the folders were found again.
    claim.retry();
    ASSERT_TRUE(waitUntil([&] { return claim.phase() == ClaimFlowController::Phase::done; }))
        << claim.errorText().toStdString();
    EXPECT_EQ(cloud->driveFiles().size(), folders);
    EXPECT_EQ(root->archives().myArchives().size(), 1);
}

TEST_F(ClaimFlowTest, ClosingAfterTheClaimFinishesItOnceAndAFailedGalleryStaysOnScreen)
{
    seedClaim();
    makeRoot();
    ASSERT_TRUE(startSignedIn());
    QWidget host;
    host.resize(900, 700);
    host.show();

    // Cancelled while it runs: the claim is not reported as finished.
    int finished = 0;
    LVSheetFrame *cancelled = ClaimFlowView::present(&host, services(), claimInvite(), [&] { ++finished; });
    // The sheet is rejected straight after it opens, with no event loop run in between, so the
    // claim cannot be done yet.
    cancelled->reject();
    EXPECT_EQ(finished, 0);

    LVSheetFrame *sheet = ClaimFlowView::present(&host, services(), claimInvite(), [&] { ++finished; });
    // Turns null if the sheet is deleted, so the checks after closing do not touch a dead pointer.
    QPointer<LVSheetFrame> open(sheet);
    auto &view = *qobject_cast<ClaimFlowView *>(sheet->content());
    ClaimFlowController &claim = view.controller();
    // Nothing here calls claim(): presenting the sheet starts it.
    ASSERT_TRUE(waitUntil([&] { return claim.phase() == ClaimFlowController::Phase::done; }))
        << claim.errorText().toStdString();

    // A gallery the backend doesn't confirm: said so, the sheet stays, the box is cleared.
    cloud->injectFault(Fault::reply(QStringLiteral("/functions/setGallery"), 200, QStringLiteral(R"({"ok":"true"})")));
    // The injected reply has status 200 and "ok" as a string, so the failure comes from reading
    // the body, as in the table of gallery replies.
    view.findChild<QPushButton *>(QStringLiteral("claimGalleryOptIn"))->click();
    EXPECT_TRUE(claim.galleryOptIn());
    view.findChild<QPushButton *>(QStringLiteral("claimFinish"))->click();
    ASSERT_TRUE(waitUntil([&] { return claim.galleryFailed(); }));
    EXPECT_FALSE(claim.galleryOptIn());
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("claimGalleryFailed"))->isVisibleTo(&view));
    EXPECT_TRUE(open && open->isVisible());
    EXPECT_EQ(finished, 0);

    // Escape closes it like "Done": the claim is finished, once.
    QTest::keyClick(sheet, Qt::Key_Escape);
    // The sheet may be hidden or already deleted by now, and either counts as closed.
    ASSERT_TRUE(waitUntil([&] { return open.isNull() || !open->isVisible(); }));
    // One counter serves both sheets, so the 1 also confirms that the cancelled claim did not
    // report itself later.
    EXPECT_EQ(finished, 1);
}

TEST_F(ClaimFlowTest, AConfirmedGalleryClosesTheSheet)
{
    seedClaim();
    makeRoot();
    ASSERT_TRUE(startSignedIn());
    ClaimFlowController claim(services(), claimInvite());
    ASSERT_EQ(runClaim(claim), ClaimFlowController::Phase::done);
    QSignalSpy closing(&claim, &ClaimFlowController::closeRequested);
    // The choice starts switched off, so one toggle turns it on.
    claim.toggleGalleryOptIn();
    runTask(claim.applyGalleryOptIn());
    EXPECT_EQ(closing.size(), 1);
    EXPECT_FALSE(claim.galleryFailed());
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("invites/") + kClaimCode + QStringLiteral("/galleryEnabled")), QJsonValue(true));
}
