// The tag-response upload against the stand-in cloud: the matches of a
// friend's tag go to a linked archive (joined on the way, from its record)
// and to the user's own Drive through the upload manager. A failure part way
// is reported rather than shown as complete and leaves the notice open; a
// linked archive that can't be read or won't take the photos is left out by
// name while the rest are sent; a missing session ends the upload panel.
#include "upload_fixture.h"

#include "account/notification_ledger.h"
#include "gates/lv_block_list.h"
#include "gates/safety_calls.h"
#include "kit/elided_label.h"
#include "model/archive_manager.h"
#include "model/capture_calendar.h"
#include "kit/fill_button.h"
#include "screens/multi_race/tag_response_controller.h"
#include "screens/multi_race/tag_response_view.h"
#include "support/media_fixtures.h"

#include <QLabel>

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// Used for the notice's event as well as for the pictures, so every picture in the library lies
// exactly at the tagged place and the scan finds it.
constexpr double kFieldLat = 51.5;
constexpr double kFieldLon = -0.12;
// Fixed, because seedNotice writes the entry under this id and noticeStatus reads it back from the
// same path.
const QString kNoticeId = QStringLiteral("5A0E7C1B-2D3F-4A5B-8C6D-7E8F9A0B1C2D");

// Reports through a bool owned by the fixture whether the application is being kept awake. The
// pointer is borrowed, so the bool has to outlive this object.
class TagAwakeFlag final : public SleepInhibitor {
public:
    explicit TagAwakeFlag(bool *held) : m_held(held) {}
    void acquire(const QString &) override { *m_held = true; }
    void release() override { *m_held = false; }

private:
    bool *m_held;
};

// Puts a tag notice, a small picture library and the services of the tag response together on top
// of the upload fixture, which supplies the cloud, the session and the upload manager. The helpers
// are meant to be called in order: seedNotice, screen, scanFor, uploadAll. The outcome is then
// read from the controller, the manager and the cloud's database.
class TagResponseUploadTest : public UploadFixture {
protected:
    void SetUp() override
    {
        // The base goes first: the ledger and the safety calls are built from the session and the
        // cloud address, which have to be there by then.
        UploadFixture::SetUp();
        ledger = std::make_unique<NotificationLedger>(database, *auth, blocks, clock);
        safety = std::make_unique<SafetyCalls>(http, cloud->functionsUrl(), *auth);
        library = {asset(QStringLiteral("IMG_0001.JPG")), asset(QStringLiteral("IMG_0002.JPG"))};
    }

    LibraryAsset asset(const QString &name)
    {
        LibraryAsset item;
        item.localIdentifier = name;
        // The same day as the seeded notice's event date, so the date matches as well as the
        // place.
        item.creationDate = CaptureCalendar::instant(2024, 5, 1, 20, 30, 0);
        item.location = LibraryLocation{kFieldLat, kFieldLon, {}};
        item.originalFilename = name;
        // A real picture: the high quality sends a reduced copy of it.
        const QString path = files.filePath(name);
        QFile file(path);
        // An EXPECT and not an ASSERT, because gtest's fatal checks can't be used in a function
        // that returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when this function returns, so the bytes are on disk before any scan
        // or upload reads them.
        file.write(MediaFixtures::tinyJpeg());
        item.path = QFile::encodeName(path);
        return item;
    }

    // Alice's inbox holds Bob's tag at Harbour Field, linked to the codes given.
    NotificationEntry seedNotice(const QString &codes)
    {
        NotificationEntry notice;
        notice.id = kNoticeId;
        notice.type = NotificationType::friendTagged;
        // Needs a signed-in user: the uid is dereferenced here and becomes part of the path the
        // notice is stored under.
        notice.recipientUid = *auth->userId();
        notice.message = QStringLiteral("Bob tagged you at Harbour Night");
        notice.metadata = QHash<QString, QString>{
            {QStringLiteral("senderUid"), QStringLiteral("uid-bob")},
            {QStringLiteral("eventName"), QStringLiteral("Harbour Night @ Harbour Field")},
            {QStringLiteral("eventVenue"), QStringLiteral("Harbour Field")},
            {QStringLiteral("eventLat"), QString::number(kFieldLat)},
            {QStringLiteral("eventLon"), QString::number(kFieldLon)},
            {QStringLiteral("eventDate"), QStringLiteral("2024-05-01T19:00:00Z")},
            {QStringLiteral("linkedArchiveCodes"), codes},
        };
        notice.createdAt = QStringLiteral("2024-05-02T08:00:00Z");
        // Writes the notice into the cloud's database as well as returning it. The controller gets
        // the returned copy, while noticeStatus looks at the stored one. Seeding again with the
        // same id replaces the earlier state, which the test with several rounds relies on.
        seedWith({{QStringLiteral("notification_ledger/") + notice.recipientUid + u'/' + notice.id, notice.toJson()}});
        return notice;
    }

    // The services point at the fixture's own objects, so a test can look at the archives or the
    // manager after the controller has used them. Creating an archive opens no sheet here; it
    // records what the sheet would have been given.
    TagResponseServices services()
    {
        return {
            .archives = archives,
            .invites = invites,
            .uploads = *manager,
            .safety = *safety,
            .ledger = *ledger,
            .session = *auth,
            .application = application,
            .clock = clock,
            .createArchive = [this](QWidget *, std::optional<ArchiveEvent> event, QString name) {
                createdFrom = event;
                createdName = name;
            },
        };
    }
    // Grants access without asking and reads the library when called, not when this is built. A
    // test may therefore change an entry of the library up to the scan.
    PhotoScanner::Dependencies pictures()
    {
        return {
            .access = [] { return PictureLibrary::Authorization::authorized; },
            .readLibrary = [this](std::stop_token) { return library; },
            .application = application,
            .clock = clock,
        };
    }

    // Loads the destinations before returning, so names from the archive records are in place and
    // ids can be toggled straight away.
    std::unique_ptr<TagResponseController> screen(const NotificationEntry &notice)
    {
        auto controller = std::make_unique<TagResponseController>(services(), notice, pictures());
        runTask(controller->loadDestinations());
        return controller;
    }

    // Chooses the ids, scans and waits for the review.
    static bool scanFor(TagResponseController &controller, const QStringList &ids)
    {
        for (const QString &id : ids)
            controller.toggleDestination(id);
        // Begins the scan without waiting for it, which is why the phase is polled below.
        controller.beginScan();
        // True only if the scan ended within 20 seconds and ended in the review. Any other phase
        // after scanning gives false, so a test stops here and doesn't go on to upload.
        return QTest::qWaitFor([&] { return controller.phase() != TagResponseController::Phase::scanning; }, 20000)
               && controller.phase() == TagResponseController::Phase::review;
    }

    bool uploadAll(TagResponseController &controller)
    {
        // True means the controller has left the uploading phase, not that the upload worked.
        // Failures and a missing session also return true, so callers check the phase and the
        // error themselves.
        runTask(controller.uploadToAll());
        return QTest::qWaitFor([&] { return controller.phase() != TagResponseController::Phase::uploading; },
                               60000);
    }

    QString noticeStatus()
    {
        // Reads what the backend holds and not what the controller believes. A missing entry gives
        // an empty string, which equals neither of the statuses compared below.
        return cloud->databaseAt(QStringLiteral("notification_ledger/") + *auth->userId() + u'/' + kNoticeId)
            [QStringLiteral("status")]
            .toString();
    }

    std::optional<ArchiveEvent> createdFrom; // what the host's create sheet was opened with
    QString createdName;
    // Declared before the application, whose inhibitor writes through its address: members are
    // destroyed in reverse order, so the bool is still there when the application goes.
    bool awake = false;
    UIApplication application{std::make_unique<TagAwakeFlag>(&awake)};
    QList<LibraryAsset> library;
    ArchiveManager archives{defaults.defaults(), invites};
    LVBlockList blocks;
    std::unique_ptr<SafetyCalls> safety; // over the session the fixture signs in
    std::unique_ptr<NotificationLedger> ledger; // over the session the fixture signs in
};

TEST_F(TagResponseUploadTest, EveryDestinationTakesThePhotosAndTheNoticeIsAnswered)
{
    // In lower case on purpose: the code still has to lead to the archive's record.
    const NotificationEntry notice = seedNotice(QStringLiteral("tavr-open-0001"));
    auto controller = screen(notice);
    ASSERT_EQ(controller->destinations().size(), 1);
    EXPECT_EQ(controller->destinations()[0].name, QStringLiteral("Open Air")) << "the record's name, not the sender's";
    // New because the user hasn't joined this archive yet; the joining happens during the upload
    // and is checked below.
    EXPECT_TRUE(controller->destinations()[0].isNew);

    ASSERT_TRUE(scanFor(*controller, {kOpenCode}));
    ASSERT_TRUE(uploadAll(*controller));

    EXPECT_EQ(controller->phase(), TagResponseController::Phase::done);
    EXPECT_EQ(controller->errorMessage(), std::nullopt);
    EXPECT_EQ(controller->uploadedCount(), 2);
    EXPECT_EQ(manager->phase().kind, Phase::Kind::complete);
    ASSERT_EQ(archives.joinedArchives().size(), 1);
    EXPECT_EQ(archives.joinedArchives()[0].name, QStringLiteral("Open Air"));
    // Waited for, because the answer to the notice may reach the database after the controller is
    // already done.
    EXPECT_TRUE(QTest::qWaitFor([&] { return noticeStatus() == QStringLiteral("actioned"); }, 10000));
    // Whatever kept the machine awake for the upload must be released by its end. The failing
    // tests check the same on their paths.
    EXPECT_FALSE(awake);
}

TEST_F(TagResponseUploadTest, AFailurePartWayIsReportedAndTheNoticeStaysOpen)
{
    const NotificationEntry notice = seedNotice(QStringLiteral("TAVR-OPEN-0001"));
    auto controller = screen(notice);
    // Two destinations are chosen, and the own Drive is ordered last, so the fault injected next
    // strikes after the archive has had its turn.
    ASSERT_TRUE(scanFor(*controller, {kOpenCode, TagResponseText::personalDriveId}));
    // The archive takes its photos first; the upload into the own Drive is refused.
    cloud->injectFault(Fault{.pathPattern = QStringLiteral("/upload/drive/v3/files*"), .status = 403,
                             .body = QStringLiteral(R"({"error": {"code": 403, "message": "denied"}})"),
                             .remaining = 100});
    // Holds although the upload fails, since it only says the uploading phase was left.
    ASSERT_TRUE(uploadAll(*controller));

    EXPECT_EQ(controller->phase(), TagResponseController::Phase::done);
    ASSERT_TRUE(controller->errorMessage());
    // The manager's own words are passed on unchanged, and the count below is likewise the
    // manager's, so the end panel can't claim more than was uploaded.
    EXPECT_EQ(*controller->errorMessage(), manager->phase().failureText);
    EXPECT_EQ(manager->phase().kind, Phase::Kind::failed);
    EXPECT_EQ(controller->uploadedCount(), manager->uploadedCount());
    EXPECT_EQ(noticeStatus(), QStringLiteral("unread"));
    EXPECT_FALSE(awake);
}

TEST_F(TagResponseUploadTest, APictureThatCantBeReadLeavesTheNoticeOpen)
{
    // Only the file is missing. Place and date still match, so the scan finds two pictures and the
    // loss shows when the upload reads them.
    library[1].path = QFile::encodeName(files.filePath(QStringLiteral("gone.jpg")));
    // No linked codes, so the own Drive is the one destination to choose.
    const NotificationEntry notice = seedNotice(QString());
    auto controller = screen(notice);
    ASSERT_TRUE(scanFor(*controller, {TagResponseText::personalDriveId}));
    ASSERT_TRUE(uploadAll(*controller));

    // The manager counts this as complete, since what it could read was sent. The controller has
    // to add the unread picture itself, and the notice stays open although the manager reports
    // success.
    EXPECT_EQ(manager->phase().kind, Phase::Kind::complete);
    EXPECT_EQ(controller->phase(), TagResponseController::Phase::done);
    EXPECT_EQ(controller->errorMessage(), QStringLiteral("1 couldn't be read: IMG_0002.JPG"));
    EXPECT_EQ(controller->uploadedCount(), 1);
    EXPECT_EQ(noticeStatus(), QStringLiteral("unread"));
}

// A linked archive whose record can't be read, or which won't take this
// user's photos, is left out by name; the other destinations still get theirs.
TEST_F(TagResponseUploadTest, AnArchiveThatCantTakeThePhotosIsSkippedAndTheRestAreSent)
{
    const QString gone = QStringLiteral("TAVR-GONE-0009");
    // The chosen ids decide whether another destination is left to receive the photos. The skipped
    // text names the code when the record couldn't be read, and the archive's name when the record
    // was read but the user was refused.
    struct Case {
        const char *what;
        QString codes;
        QStringList chosen;
        bool refuseContributions;
        QString skippedText;
    } cases[] = {
        {"a record that can't be read", gone, {gone, TagResponseText::personalDriveId}, false,
         TagResponseText::notFoundText(gone)},
        {"an archive that refuses the user", kOpenCode, {kOpenCode, TagResponseText::personalDriveId}, true,
         TagResponseText::notAcceptingText(QStringLiteral("Open Air"))},
        {"nothing else chosen", gone, {gone}, false, TagResponseText::notFoundText(gone)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The rounds share one fixture, so a fault left from the round before would spoil this
        // one. The notice is seeded afresh for the same reason.
        cloud->clearFaults();
        const NotificationEntry notice = seedNotice(c.codes);
        auto controller = screen(notice);
        ASSERT_TRUE(scanFor(*controller, c.chosen));
        // Injected after the destinations were loaded and the scan is over, so the refusal meets
        // the upload alone. The reply is a 200 with "allowed": false: a clear no from the backend
        // and not a failed call.
        if (c.refuseContributions)
            cloud->injectFault(Fault::reply(QStringLiteral("/functions/contributeCheck"), 200,
                                            QStringLiteral(R"({"ok": true, "allowed": false})")));
        // Forgets the requests made while loading and scanning, so the check for uploads below
        // sees this round's alone.
        cloud->clearRequests();
        ASSERT_TRUE(uploadAll(*controller));

        // With the own Drive also chosen, its two photos are sent and counted. With nothing but
        // the missing archive chosen, no upload request goes out and the count is 0, yet the phase
        // is still done.
        const bool othersChosen = c.chosen.size() > 1;
        EXPECT_EQ(controller->phase(), TagResponseController::Phase::done);
        EXPECT_EQ(controller->errorMessage(), c.skippedText);
        EXPECT_EQ(controller->uploadedCount(), othersChosen ? 2 : 0);
        EXPECT_EQ(requestsOn(QStringLiteral("POST"), QStringLiteral("/upload/*")).isEmpty(), !othersChosen);
        // An archive left out must not end up joined either, including the one whose record was
        // read and which then refused.
        EXPECT_TRUE(archives.joinedArchives().isEmpty());
        EXPECT_EQ(noticeStatus(), QStringLiteral("unread")) << "the notice stays open for the archive left out";
        EXPECT_FALSE(awake);
    }
}

TEST_F(TagResponseUploadTest, WithoutASessionTheUploadPanelEnds)
{
    const NotificationEntry notice = seedNotice(QString());
    auto controller = screen(notice);
    ASSERT_TRUE(scanFor(*controller, {TagResponseText::personalDriveId}));
    // Signed out between the review and the upload, so the scan has passed and only the upload
    // meets the missing session.
    runTask(auth->signOut());
    ASSERT_TRUE(uploadAll(*controller));

    // Back to the review and not on to done, with the choice still on screen. The idle manager
    // shows that no upload was started.
    EXPECT_EQ(controller->phase(), TagResponseController::Phase::review);
    EXPECT_EQ(controller->errorMessage(), TagResponseText::notSignedIn);
    EXPECT_EQ(manager->phase().kind, Phase::Kind::idle);
    EXPECT_FALSE(awake);
}

// The screen headless: the row of the archive to join carries its record's
// name, the scan waits for a choice, and each phase shows its own panel.
TEST_F(TagResponseUploadTest, TheScreenWalksFromTheChoiceToTheEnd)
{
    const NotificationEntry notice = seedNotice(QStringLiteral("TAVR-OPEN-0001"));
    TagResponseView view(services(), notice, pictures());
    view.resize(560, 760);
    // Needed for the isVisible checks below: a child of a window that isn't shown doesn't count as
    // visible.
    view.show();
    // Run to its end here so that the row is looked up after the record's name has arrived.
    runTask(view.controller().loadDestinations());
    auto *scan = view.findChild<FillButton *>(QStringLiteral("tagScan"));
    // Nothing is chosen yet. The click on the own Drive's row below is what enables the button.
    EXPECT_FALSE(scan->isEnabled());
    QWidget *row = view.findChild<QWidget *>(QStringLiteral("tagDestination_TAVR-OPEN-0001"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->findChild<ElidedLabel *>(QStringLiteral("name"))->fullText(), QStringLiteral("Open Air"));
    EXPECT_TRUE(row->findChild<QWidget *>(QStringLiteral("newBadge"))->isVisible());

    // The create sheet is the host's, over the store of saved events it shares.
    QTest::mouseClick(view.findChild<QWidget *>(QStringLiteral("tagCreateOwn")), Qt::LeftButton);
    ASSERT_TRUE(createdFrom);
    // The event's name has lost its venue, while the suggested archive name is built from the
    // notice's full text, so the two differ: "Harbour Night" against "My Harbour Night @ Harbour
    // Field Archive".
    EXPECT_EQ(createdFrom->eventName, QStringLiteral("Harbour Night"));
    EXPECT_EQ(createdName, QStringLiteral("My Harbour Night @ Harbour Field Archive"));

    // A row's object name is "tagDestination_" followed by its id, here the id of the own Drive.
    // The archive's row stays unchosen, which is why the lines below count 1 destination.
    QTest::mouseClick(view.findChild<QWidget *>(QStringLiteral("tagDestination_personal_drive")), Qt::LeftButton);
    ASSERT_TRUE(scan->isEnabled());
    QTest::mouseClick(scan, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.controller().phase() == TagResponseController::Phase::review; },
                                20000));
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("tagFound"))->text(), QStringLiteral("2 photos found"));
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("tagDestinationCount"))->text(),
              QStringLiteral("Uploading to 1 destination"));

    QTest::mouseClick(view.findChild<FillButton *>(QStringLiteral("tagUpload")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.controller().phase() == TagResponseController::Phase::done; },
                                60000));
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("tagDone"))->isVisible());
    EXPECT_FALSE(view.findChild<QWidget *>(QStringLiteral("tagReview"))->isVisible());
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("tagDoneTitle"))->text(), QStringLiteral("All uploads complete!"));
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("tagDoneLine"))->text(),
              QStringLiteral("2 photos shared to 1 destination"));
}

} // namespace
