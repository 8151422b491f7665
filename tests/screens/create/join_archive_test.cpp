// The join screen against the stand-in cloud: which typed or pasted codes
// are looked up (none of the wrong form), what each look-up shows, the join
// with what it records, a code handed in by a link, and the sheet's keys.
#include "account/telemetry.h"
#include "account/user_account_service.h"
#include "google/session_storage.h"
#include "invites/firebase_invite_service.h"
#include "kit/lv_sheet_frame.h"
#include "kit/others_text.h"
#include "model/archive_manager.h"
#include "model/upload_history.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "screens/create/join_archive_controller.h"
#include "screens/create/join_archive_text.h"
#include "screens/create/join_archive_view.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/manual_clock.h"
#include "support/test_account_session.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The fixture signs a user in, seeds three invite records and empties the request log, so a test
// starts with known records and sees just its own traffic. Controllers take the shared services
// from services(), and recordReads() afterwards tells which records they asked for. Joins also
// start background requests, which TearDown waits for.
class JoinArchiveTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        // When the session has no valid token the provider answers with an empty string, so a
        // caller has no optional to handle. The lambda is a coroutine, and its captured pointer
        // lives in the closure rather than in the coroutine's frame, so the stored provider has to
        // outlive a call in progress.
        database.setAccessTokenProvider([this]() -> QCoro::Task<QString> {
            co_return (co_await session.validAccessToken()).value_or(QString());
        });
        // The token is minted for the same user id and address as the session. The join test later
        // looks for the contributions under users/uid-fan, so the id must stay the same in both
        // places.
        session.signIn(QStringLiteral("uid-fan"), QStringLiteral("fan@example.com"),
                       cloud->mintToken(QStringLiteral("uid-fan"), QStringLiteral("fan@example.com")));
        // This address differs from the signed-in one in letter case alone. The join test expects
        // the lower-case form in the telemetry record.
        local.defaults().setString(SessionStorage::userEmailKey, QStringLiteral("Fan@Example.com"));
        // The first record has no status and can be previewed; "retired" and "lapsed" each lead to
        // a failure text of their own. The first one's single event and its category "sports" are
        // what later give "Events 1" and "1 game", so changing them breaks the join test.
        cloud->seed(json(R"({"invites": {
          "TAVR-DEMO-2024": {"code": "TAVR-DEMO-2024", "archiveName": "Demo Summer Series",
            "ownerEmail": "demo@example.com", "driveFolderId": "demo-folder", "festivalName": "Demo Festival",
            "contributorPermission": "Can Add Events", "createdAt": "2024-05-01T12:00:00Z", "category": "sports",
            "events": [{"id": "6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01", "name": "Opening Night",
              "venue": "Prospect Park", "latitude": 40.66, "longitude": -73.97, "radiusKm": 1,
              "dateISO": "2024-06-07T16:00:00Z", "allTime": false, "isEnabled": true}]},
          "TAVR-GONE-0001": {"code": "TAVR-GONE-0001", "archiveName": "Old", "ownerEmail": "o@example.com",
            "driveFolderId": "old", "contributorPermission": "Upload Only", "createdAt": "2023-01-01T00:00:00Z",
            "status": "retired", "events": []},
          "TAVR-WAIT-0002": {"code": "TAVR-WAIT-0002", "archiveName": "Paused", "ownerEmail": "o@example.com",
            "driveFolderId": "paused", "contributorPermission": "Upload Only", "createdAt": "2023-01-01T00:00:00Z",
            "status": "lapsed", "events": []}
        }})"));
        // Anything the set-up itself added to the log goes, because the tests compare or count the
        // logged reads exactly.
        cloud->clearRequests();
    }
    // This runs before the members are destroyed, so requests begun in the background by a join
    // end while the client and the services still exist. Requests left after the wait fail the
    // test.
    void TearDown() override { EXPECT_TRUE(settled()); }

    // qWaitFor keeps the event loop running, which the replies need in order to arrive. It gives
    // up after 10 seconds and returns false.
    bool settled() { return QTest::qWaitFor([&] { return http.requestsUnderWay() == 0; }, 10000); }

    // The invite records the stand-in was asked for.
    static QStringList recordReads()
    {
        QStringList paths;
        for (const QJsonValue &entry : cloud->requests()) {
            const QString path = entry[QStringLiteral("path")].toString();
            // Requests for user data or telemetry fall outside this prefix and are left out. The
            // method is kept in front of the path, so a write to an invite would show up in the
            // list and not pass for a read.
            if (path.startsWith(u"/invites"))
                paths.append(entry[QStringLiteral("method")].toString() + u' ' + path);
        }
        return paths;
    }

    // The values are positional and must follow the field order of JoinArchiveServices.
    // Controllers made in one test get the same archive manager, which is how a second join can
    // meet the archive stored by the first.
    JoinArchiveServices services()
    {
        return {invites, archives, account, telemetry, session, database, clock};
    }

    // The order of these members matters: C++ builds them from top to bottom and destroys them in
    // reverse. The database is given the client, the invites the database, and the archives the
    // invites, so each must stand below what it is given.
    HttpClient http;
    DatabaseClient database{http, cloud->databaseUrl()};
    TestAccountSession session;
    IsolatedDefaults local;
    ManualClock clock;
    FirebaseInviteService invites{database, clock};
    ArchiveManager archives{local.defaults(), invites};
    UserAccountService account{database, session, clock};
    Telemetry telemetry{database, QStringLiteral("41"), QStringLiteral("2.3"), clock};
};

// Finds a descendant by object name at any depth. ASSERT macros need a void function, so a missing
// child is reported by name here but the test carries on, and the caller receives null.
template <typename T>
T *joinChild(QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

} // namespace

TEST_F(JoinArchiveTest, ATypedOrPastedCodeShowsItsOutcomeAndOnlyACodeIsLookedUp)
{
    using JoinArchiveText::Phase;
    const QString demoRead = QStringLiteral("GET /invites/TAVR-DEMO-2024.json");
    struct Case {
        QString typed;
        bool enabled;
        Phase phase;
        // Empty stands for no message. The comparison below uses value_or, so a missing message
        // and an empty one count as the same.
        QString error;
        // The list is compared whole, so a second look-up of the same code fails the row just as a
        // missing one does. An empty list means that no invite record may be requested.
        QStringList reads;
    };
    // White space is dropped wherever it stands and letters are raised to upper case before the
    // form is checked: "  tavr-demo-2024" with a trailing tab reads /invites/TAVR-DEMO-2024.json.
    // The form matters because the code becomes part of the request path. "TAVR-D3MO-2024" has the
    // right length but a digit among the letters, so it is refused without a request.
    const Case cases[] = {
        {QStringLiteral("TAVR-DEMO-2024"), true, Phase::preview, {}, {demoRead}},
        {QStringLiteral("  tavr-demo-2024\t"), true, Phase::preview, {}, {demoRead}},
        {QStringLiteral("TAVR-DEMO-2024\n"), true, Phase::preview, {}, {demoRead}},
        {QStringLiteral("\r\nTAVR-DEMO-2024\r\n"), true, Phase::preview, {}, {demoRead}},
        // Spaces typed between the groups, or a line break inside a pasted code.
        {QStringLiteral("TAVR - DEMO - 2024"), true, Phase::preview, {}, {demoRead}},
        {QStringLiteral("TAVR-DE MO-2024"), true, Phase::preview, {}, {demoRead}},
        {QStringLiteral("TAVR-DEMO-\n2024"), true, Phase::preview, {}, {demoRead}},
        {QStringLiteral("TAVR-NONE-0000"), true, Phase::entry,
         QStringLiteral("Invite code not found. Check the code and try again."),
         {QStringLiteral("GET /invites/TAVR-NONE-0000.json")}},
        {QStringLiteral("TAVR-GONE-0001"), true, Phase::entry,
         QStringLiteral("This archive has been retired by its owner and is no longer active."),
         {QStringLiteral("GET /invites/TAVR-GONE-0001.json")}},
        {QStringLiteral("TAVR-WAIT-0002"), true, Phase::entry,
         QStringLiteral("This archive is paused while its owner renews — check back soon."),
         {QStringLiteral("GET /invites/TAVR-WAIT-0002.json")}},
        // Anything but a code reaches no record: a digit short, a path or a
        // query, an empty field.
        {QStringLiteral("TAVR-DEMO-202"), false, Phase::entry, {}, {}},
        {QStringLiteral("TAVR-DEMO-2024/events"), false, Phase::entry, {}, {}},
        {QStringLiteral("TAVR-DEMO-2024.json?print=pretty"), false, Phase::entry, {}, {}},
        {QStringLiteral("../users"), false, Phase::entry, {}, {}},
        {QStringLiteral("TAVR-D3MO-2024"), false, Phase::entry, {}, {}},
        {QString(), false, Phase::entry, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        cloud->clearRequests();
        // A new controller for each row starts without the phase or the failure text of the row
        // before.
        JoinArchiveController controller(services());
        controller.setInviteCode(c.typed);
        EXPECT_EQ(controller.canLookUp(), c.enabled);
        // The look-up is called even for rows where canLookUp() is false. Their empty read lists
        // therefore show that lookUpCode() refuses the code itself and does not rely on a disabled
        // button.
        QCoro::waitFor(controller.lookUpCode());
        // The log is read after the requests have ended, so one that was started but not awaited
        // would still be counted.
        ASSERT_TRUE(settled());
        EXPECT_FALSE(controller.isLooking());
        EXPECT_EQ(controller.phase(), c.phase);
        EXPECT_EQ(controller.errorMessage().value_or(QString()), c.error);
        EXPECT_EQ(controller.inviteCode(), c.typed) << "the field keeps what was typed";
        EXPECT_EQ(recordReads(), c.reads);
    }
}

TEST_F(JoinArchiveTest, JoiningAddsTheArchiveOnceAndRecordsTheJoin)
{
    // As after the sign-in: the user's cloud record has been read once.
    const std::optional<CloudUserData> cloudRecord = QCoro::waitFor(account.sync());
    // The record is dereferenced below, so the test must stop here if the sync brought nothing.
    ASSERT_TRUE(cloudRecord);
    // The history is kept in the same isolated defaults as the archive manager's data.
    UploadHistory history(local.defaults());
    account.mergeCloudData(*cloudRecord, archives, history);
    JoinArchiveController controller(services());
    controller.setInviteCode(QStringLiteral("tavr-demo-2024"));
    QCoro::waitFor(controller.lookUpCode());
    ASSERT_TRUE(controller.foundInvite());
    // The rows are compared as a list, so their order counts too. "Events" is the number of events
    // in the record, written as text.
    EXPECT_EQ(JoinArchiveText::detailRows(*controller.foundInvite()),
              (QList<JoinArchiveText::DetailRow>{{QStringLiteral("Owner"), QStringLiteral("demo@example.com")},
                                                 {QStringLiteral("Festival"), QStringLiteral("Demo Festival")},
                                                 {QStringLiteral("Permission"), QStringLiteral("Can Add Events")},
                                                 {QStringLiteral("Events"), QStringLiteral("1")}}));

    // The phase and the local archive list are checked straight after the call with no wait
    // between, so joinArchive() must change both before it returns. The writes to the cloud may
    // follow later.
    controller.joinArchive();
    EXPECT_EQ(controller.phase(), JoinArchiveText::Phase::joined);
    ASSERT_EQ(archives.joinedArchives().size(), 1);
    const Archive joined = archives.joinedArchives().first();
    EXPECT_EQ(joined.name, u"Demo Summer Series");
    // The code was typed in lower case; the archive must hold the upper-case form, which is also
    // the record's key.
    EXPECT_EQ(joined.inviteCode, u"TAVR-DEMO-2024");
    EXPECT_FALSE(joined.isOwner);
    EXPECT_EQ(controller.joinedArchive()->id, joined.id);
    EXPECT_EQ(JoinArchiveText::joinedText(controller.joinedArchive()),
              shownName(QStringLiteral("Demo Summer Series"))
                  + QStringLiteral(" has 1 game waiting for your photos & videos. Scan your library to find "
                                   "what you captured — it takes about a minute."));

    // The contributions are rewritten and the join is recorded, in the background.
    const QString contributions = QStringLiteral("users/uid-fan/contributions");
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud->databaseAt(contributions).isArray(); }, 10000));
    EXPECT_EQ(cloud->databaseAt(contributions)[0][u"inviteCode"].toString(), u"TAVR-DEMO-2024");
    ASSERT_TRUE(QTest::qWaitFor([] { return cloud->databaseAt(QStringLiteral("telemetry")).isObject(); }, 10000));
    const QJsonObject days = cloud->databaseAt(QStringLiteral("telemetry")).toObject();
    // Telemetry is nested by day and then by record, and begin() takes the first entry of both
    // levels. That finds the join as long as it is the sole record; another action recorded in
    // this test could come first in key order.
    const QJsonObject day = days.begin()->toObject();
    const QJsonObject record = day.begin()->toObject();
    EXPECT_EQ(record[u"action"].toString(), u"join_archive");
    EXPECT_EQ(record[u"email"].toString(), u"fan@example.com");
    EXPECT_EQ(record[u"m_archive"].toString(), u"Demo Summer Series");
    EXPECT_EQ(record[u"m_code"].toString(), u"TAVR-DEMO-2024");

    // The same archive joined again is the stored one, not a second copy.
    JoinArchiveController again(services());
    // The first join typed the code in lower case and this one in upper case, yet both must lead
    // to the same stored archive. The equal id below shows that the stored archive is handed back,
    // not a new one.
    again.setInviteCode(QStringLiteral("TAVR-DEMO-2024"));
    QCoro::waitFor(again.lookUpCode());
    again.joinArchive();
    EXPECT_EQ(archives.joinedArchives().size(), 1);
    EXPECT_EQ(again.joinedArchive()->id, joined.id);
}

TEST_F(JoinArchiveTest, BackKeepsTheCodeAndAFailureTextStaysUntilTheNextLookUp)
{
    // The controller goes through a failed look-up, an edit, a good look-up and back. Typing
    // leaves the old failure text alone, and the next look-up removes it.
    JoinArchiveController controller(services());
    controller.setInviteCode(QStringLiteral("TAVR-NONE-0000"));
    QCoro::waitFor(controller.lookUpCode());
    controller.setInviteCode(QStringLiteral("TAVR-DEMO-2024"));
    EXPECT_TRUE(controller.errorMessage()) << "editing the code keeps the failure text";
    QCoro::waitFor(controller.lookUpCode());
    EXPECT_FALSE(controller.errorMessage());
    EXPECT_EQ(controller.phase(), JoinArchiveText::Phase::preview);
    controller.back();
    EXPECT_EQ(controller.phase(), JoinArchiveText::Phase::entry);
    EXPECT_EQ(controller.inviteCode(), u"TAVR-DEMO-2024");
    // A preview stores nothing; an archive is added by joinArchive() alone, which this test never
    // calls.
    EXPECT_TRUE(archives.joinedArchives().isEmpty());
}

TEST_F(JoinArchiveTest, ALinksCodeIsLookedUpAndThePreviewShowsOnlyTheRecord)
{
    JoinArchiveController controller(services());
    controller.applyPrefillCode(QStringLiteral("TAVR-DEMO-2024"));
    // No look-up was called here: applyPrefillCode() starts one itself and returns while it is
    // still running, so the result has to be waited for.
    EXPECT_TRUE(controller.isLooking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isLooking(); }, 10000));
    ASSERT_TRUE(controller.foundInvite());
    EXPECT_EQ(controller.foundInvite()->archiveName, u"Demo Summer Series");
    EXPECT_EQ(controller.foundInvite()->ownerEmail, u"demo@example.com");

    // A code handed in while the field holds text is ignored.
    JoinArchiveController typed(services());
    // The text in the field has the form of a code but has not been looked up. Being there is
    // enough to keep the link's code out.
    typed.setInviteCode(QStringLiteral("TAVR-GONE-0001"));
    typed.applyPrefillCode(QStringLiteral("TAVR-DEMO-2024"));
    EXPECT_FALSE(typed.isLooking());
    EXPECT_EQ(typed.inviteCode(), u"TAVR-GONE-0001");

    // A sheet closed during its look-up takes the answer nowhere.
    cloud->clearRequests();
    // The controller is on the heap so that it can be deleted at a chosen moment, while its
    // look-up is under way.
    auto *closed = new JoinArchiveController(services());
    closed->applyPrefillCode(QStringLiteral("TAVR-DEMO-2024"));
    delete closed;
    // The wait lets the reply arrive after the controller is gone. Code that still touched the
    // controller on resuming would do so here.
    ASSERT_TRUE(settled());
    // One read proves that the request had really gone out, so the deletion did fall within a
    // look-up.
    EXPECT_EQ(recordReads().size(), 1);
}

TEST_F(JoinArchiveTest, ReturnLooksUpAValidCodeThenJoinsAndTheScanClosesTheSheet)
{
    QWidget window;
    window.resize(700, 800);
    window.show();
    std::optional<Archive> handedOver;
    LVSheetFrame *sheet =
        JoinArchiveView::present(&window, services(), std::nullopt,
                                 [&](const Archive &archive) { handedOver = archive; });
    // The cast is unchecked and holds because present() makes a JoinArchiveView the sheet's
    // content.
    auto &view = *static_cast<JoinArchiveView *>(sheet->content());
    auto *field = joinChild<QLineEdit>(view, "joinCodeField");
    auto *lookUp = joinChild<QPushButton>(view, "joinLookUp");
    // Key events and focus depend on a window that is really showing, so nothing is typed before
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));

    // One digit is missing, so the code does not have its form yet. The "4" typed further down
    // completes it and enables the button.
    QTest::keyClicks(field, QStringLiteral("tavr-demo-202"));
    EXPECT_FALSE(lookUp->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(view.controller().isLooking()) << "Return does nothing before the code has its form";
    QTest::keyClicks(field, QStringLiteral("4"));
    EXPECT_TRUE(lookUp->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.controller().foundInvite().has_value(); }, 10000));
    EXPECT_EQ(joinChild<QLabel>(view, "joinArchiveName")->text(),
              isolatedText(QStringLiteral("Demo Summer Series")));
    EXPECT_EQ(joinChild<QLabel>(view, "joinDetailOwner")->text(), isolatedText(QStringLiteral("demo@example.com")));

    // The key goes to whichever widget has the focus, not to the code field. Each phase must
    // therefore leave the focus where Return sets off its main action: here the join, and after it
    // the scan.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(view.controller().hasJoined());
    EXPECT_EQ(joinChild<QPushButton>(view, "joinClose")->text(), u"Done");
    EXPECT_TRUE(joinChild<QWidget>(view, "joinCreditCard")) << "a signed-in user sees the photo-credit card";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(handedOver);
    EXPECT_EQ(handedOver->name, u"Demo Summer Series");
    // The archive is handed over as soon as the key is handled, but the sheet may take longer to
    // disappear, so its closing is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); }, 5000));
}

TEST(JoinArchiveRules, TheConfirmationCountsTheEventsInTheCategorysNoun)
{
    Archive archive;
    archive.name = QStringLiteral("Tour");
    const QString rest = QStringLiteral(" waiting for your photos & videos. Scan your library to find what you "
                                        "captured — it takes about a minute.");
    struct Case {
        std::optional<QString> category;
        int events;
        QString counted;
    };
    // The singular is used for a count of 1. A missing category and an unknown one such as "opera"
    // both fall back to shows, while "wedding" and "generic" speak of events.
    const Case cases[] = {
        {QStringLiteral("sports"), 1, QStringLiteral("1 game")},
        {QStringLiteral("sports"), 3, QStringLiteral("3 games")},
        {QStringLiteral("music"), 2, QStringLiteral("2 shows")},
        {std::nullopt, 1, QStringLiteral("1 show")},
        {QStringLiteral("opera"), 2, QStringLiteral("2 shows")},
        {QStringLiteral("wedding"), 1, QStringLiteral("1 event")},
        {QStringLiteral("generic"), 2, QStringLiteral("2 events")},
    };
    for (const Case &c : cases) {
        archive.category = c.category;
        // The parentheses make a list of that many default events. Their contents do not matter,
        // as the text depends on the count.
        archive.archiveEvents = QList<ArchiveEvent>(c.events);
        EXPECT_EQ(JoinArchiveText::joinedText(archive),
                  shownName(QStringLiteral("Tour")) + QStringLiteral(" has ") + c.counted + rest);
    }
    // With no events there is nothing to count, so the text names neither the archive nor a
    // number. A missing archive gives the same text.
    archive.archiveEvents.clear();
    const QString general = QStringLiteral(
        "You've joined the archive. Scan your photo library to find matching media, then upload to contribute.");
    EXPECT_EQ(JoinArchiveText::joinedText(archive), general);
    EXPECT_EQ(JoinArchiveText::joinedText(std::nullopt), general);
}

TEST(JoinArchiveRules, TheFestivalRowShowsWheneverTheRecordHasOne)
{
    ArchiveInvite invite;
    invite.ownerEmail = QStringLiteral("o@example.com");
    const auto labels = [](const ArchiveInvite &record) {
        QStringList shown;
        for (const JoinArchiveText::DetailRow &row : JoinArchiveText::detailRows(record))
            shown.append(row.label + u'=' + row.value);
        return shown;
    };
    // An invite with nothing but an owner gives "Upload Only" and 0 events, and no festival row,
    // because festivalName holds no value.
    EXPECT_EQ(labels(invite), (QStringList{QStringLiteral("Owner=o@example.com"),
                                           QStringLiteral("Permission=Upload Only"), QStringLiteral("Events=0")}));
    // The optional now holds a value, though an empty one. The row depends on the presence of the
    // value and not on its text, so it appears with nothing after the equals sign.
    invite.festivalName = QString();
    EXPECT_EQ(labels(invite),
              (QStringList{QStringLiteral("Owner=o@example.com"), QStringLiteral("Festival="),
                           QStringLiteral("Permission=Upload Only"), QStringLiteral("Events=0")}));
}
