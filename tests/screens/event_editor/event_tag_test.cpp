// Friends tagged in the event editor against the stand-in cloud: each is
// told of the event that was saved, with the archive it was linked into;
// asking for a group archive holds the editor open for its form; and
// signed out, the card is gone and no notice is sent.
#include "account/friends_service.h"
#include "account/notification_ledger.h"
#include "account/username_service.h"
#include "gates/lv_block_list.h"
#include "platform/ui_application.h"
#include "screens/event_editor/event_editor_fixture.h"
#include "screens/event_editor/event_editor_view.h"
#include "screens/event_editor/event_tag_friends_card.h"
#include "support/run_task.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Does nothing on acquire and release, so the UIApplication that owns it never keeps the test
// machine awake.
struct TagNoSleep final : SleepInhibitor {
    void acquire(const QString &) override {}
    void release() override {}
};

// The shared record the cloud starts with. Its code, owner and folder repeat those of tagArchive()
// and must stay in step with it; its event list starts empty, so links come from the tests' own
// saves.
const char *kTagTree = R"({
  "invites": {
    "TAVR-TAGS-0001": {"code": "TAVR-TAGS-0001", "archiveName": "Garden Nights", "ownerEmail": "olga@loomvale.test",
      "driveFolderId": "folder-t", "contributorPermission": "Upload Only", "createdAt": "2024-05-01T12:00:00Z",
      "events": []}
  }
})";

// The id is fixed, so every call returns an equal archive: one call fills the store in the
// constructor, and later calls only supply the id to link.
Archive tagArchive()
{
    Archive archive;
    archive.id = QUuid::fromString(QStringLiteral("{1B000000-0000-4000-8000-000000000001}"));
    archive.name = QStringLiteral("Garden Nights");
    archive.ownerEmail = QStringLiteral("olga@loomvale.test");
    archive.driveFolderId = QStringLiteral("folder-t");
    archive.isOwner = true;
    archive.inviteCode = QStringLiteral("TAVR-TAGS-0001");
    return archive;
}

FriendRecord tagFriend(const char *uid, const char *name)
{
    return {QString::fromLatin1(uid), QString::fromLatin1(name), QString::fromLatin1(name) + QStringLiteral("@loomvale.test"),
            QStringLiteral("2026-01-01T00:00:00Z")};
}

// Adds the account services that tagging needs to the editor's cloud fixture. Tests save through a
// controller or view built from services(), then read the notices back with inbox().
class EventTagTest : public EditorCloudTest {
protected:
    EventTagTest()
        : EditorCloudTest(json(kTagTree), {tagArchive()})
    {
    }

    // The base class goes first, because the session's user id is read here. The name and its
    // owner are both stored before followSession() runs, so the service finds "olga" kept for the
    // signed-in user; the notices then name her as the sender.
    void SetUp() override
    {
        EditorCloudTest::SetUp();
        local.defaults().setString(UsernameService::storageKey, QStringLiteral("olga"));
        local.defaults().setString(UsernameService::ownerKey, *session.userId());
        usernames.followSession();
    }

    EventEditorServices services()
    {
        return {events, &archives, places, telemetry, session, config,
                EventTagServices{.friends = friends,
                                 .ledger = ledger,
                                 .picker = {usernames, config, application},
                                 .application = application,
                                 .clock = clock,
                                 .groupArchive = [this](QWidget *, CreateArchiveInputs inputs) -> LVSheetFrame * {
                                     // Keeps the inputs and opens no sheet, so a test can tell
                                     // from groupInputs whether the form was asked for.
                                     groupInputs = std::move(inputs);
                                     return nullptr;
                                 }}};
    }

    // A form placed at the stand-in's Madison Square Garden, linked into the archive.
    void placeAndLink(EventEditorController &editor)
    {
        editor.setEventName(QStringLiteral("Knicks"));
        editor.setSearchText(QStringLiteral("Madison Square Garden"));
        runTask(editor.searchVenues());
        // ASSERT_EQ returns from the function it stands in, so this helper must return void, and a
        // failure here ends the helper but not the test that called it.
        ASSERT_EQ(editor.searchResults().size(), 1);
        editor.selectVenue(0);
        editor.toggleArchiveLink(tagArchive().id);
    }

    static QJsonObject inbox(const QString &uid)
    {
        return cloud->databaseAt(QStringLiteral("notification_ledger/") + uid).toObject();
    }

    // Members are built in the order they are declared: friends takes usernames, ledger and
    // blocks, so it has to come after all three.
    UIApplication application{std::make_unique<TagNoSleep>()};
    LVBlockList blocks;
    UsernameService usernames{database, session, local.defaults(), clock};
    NotificationLedger ledger{database, session, blocks, clock};
    FriendsService friends{database, session, usernames, ledger, blocks, local.defaults(), clock};
    std::optional<CreateArchiveInputs> groupInputs;
};

} // namespace

TEST_F(EventTagTest, EachTaggedFriendIsToldOfTheSavedEventOnce)
{
    EventEditorController editor(services(), std::nullopt, QDateTime(QDate(2026, 10, 20), QTime(12, 0)));
    placeAndLink(editor);
    editor.addTaggedFriends({tagFriend("u-ann", "ann"), tagFriend("u-bob", "bob")});
    editor.addTaggedFriends({tagFriend("u-ann", "ann")}); // already tagged
    // Only the uid is filled in, which shows that a tag is matched by user and not by name or
    // e-mail. The tags go from ann, bob to ann alone and, with the next line, to ann, cal: the two
    // counted after the save.
    editor.removeTag({QStringLiteral("u-bob"), QString(), QString()});
    editor.addTaggedFriends({tagFriend("u-cal", "cal")});
    // The spy has to exist before save(), since the signal is expected by the time that call
    // returns.
    QSignalSpy finished(&editor, &EventEditorController::finished);

    const std::optional<ConcertShow> saved = editor.save();
    ASSERT_TRUE(saved);
    ASSERT_TRUE(saved->taggedFriends);
    EXPECT_EQ(saved->taggedFriends->size(), 2);
    EXPECT_EQ(finished.size(), 1);
    // Notices may still be on their way when save() returns, so the test waits for both inboxes
    // before it looks at bob's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inbox(QStringLiteral("u-ann")).size() == 1 && inbox(QStringLiteral("u-cal")).size() == 1; }, 10000));
    EXPECT_TRUE(inbox(QStringLiteral("u-bob")).isEmpty());

    const QJsonObject notice = inbox(QStringLiteral("u-ann")).begin()->toObject();
    const QJsonObject metadata = notice[QStringLiteral("metadata")].toObject();
    EXPECT_EQ(notice[QStringLiteral("type")].toString(), u"friend_tagged");
    EXPECT_EQ(notice[QStringLiteral("message")].toString(), u"olga tagged you at Knicks @ Madison Square Garden");
    // The notice names the event that is stored, and the archive holding it.
    EXPECT_EQ(metadata[QStringLiteral("eventId")].toString(), saved->id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(events.shows().first().id, saved->id);
    EXPECT_EQ(metadata[QStringLiteral("linkedArchiveCodes")].toString(), u"TAVR-TAGS-0001");
    EXPECT_EQ(metadata[QStringLiteral("senderUid")].toString(), u"o1");
    // No group archive was asked for, so the callback in services() never ran.
    EXPECT_FALSE(groupInputs);
}

TEST_F(EventTagTest, ACourseSaveTellsEachFriendOfEachRaceDayStoredAndOfNoneWhenNothingWasAdded)
{
    // The course lists two dated years, 2025 and 2024, and each becomes one stored race day.
    const ShelfCourse course{QStringLiteral("bridge"),
                             QStringLiteral("Bridge Run"),
                             QString(),
                             {{-73.99, 40.70}, {-73.98, 40.71}},
                             {{"2025", "2025-05-17", "", "", ""}, {"2024", "2024-05-18", "", "", ""}}};
    // Every call builds a new editor, so the second save starts from a fresh form and only the
    // stored events can make a difference.
    const auto saveCourse = [&] {
        EventEditorController editor(services(), std::nullopt, QDateTime(QDate(2026, 10, 20), QTime(12, 0)));
        editor.area().selectAreaMode(EventAreaRules::AreaMode::library);
        editor.area().pickCourse(course);
        editor.toggleArchiveLink(tagArchive().id);
        editor.addTaggedFriends({tagFriend("u-ann", "ann")});
        ASSERT_TRUE(editor.save());
    };
    saveCourse();
    ASSERT_EQ(events.shows().size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inbox(QStringLiteral("u-ann")).size() == 2; }, 10000));
    QStringList told;
    for (const QJsonValue &notice : inbox(QStringLiteral("u-ann"))) {
        const QJsonObject metadata = notice[u"metadata"].toObject();
        told.append(metadata[u"eventId"].toString());
        EXPECT_EQ(metadata[u"linkedArchiveCodes"].toString(), u"TAVR-TAGS-0001");
    }
    QStringList stored;
    for (const ConcertShow &show : events.shows())
        stored.append(show.id.toString(QUuid::WithoutBraces).toUpper());
    // The ledger's order need not be the store's, so both lists are sorted. Equal lists then mean
    // one notice for each stored day, with none repeated or left out.
    told.sort();
    stored.sort();
    EXPECT_EQ(told, stored);

    // Both days are stored already: nothing is added and nobody is told.
    saveCourse();
    EXPECT_EQ(events.shows().size(), 2);
    // Without this pause the next check could see no request under way simply because one had not
    // started yet.
    QTest::qWait(100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return http.requestsUnderWay() == 0; }, 10000));
    EXPECT_EQ(inbox(QStringLiteral("u-ann")).size(), 2);
}

TEST_F(EventTagTest, AskingForAGroupArchiveOpensItsFormInsteadOfClosing)
{
    EventEditorController editor(services(), std::nullopt, QDateTime(QDate(2026, 10, 20), QTime(12, 0)));
    placeAndLink(editor);
    editor.addTaggedFriends({tagFriend("u-ann", "ann")});
    editor.setCreateFriendsArchive(true);
    QSignalSpy finished(&editor, &EventEditorController::finished);
    QSignalSpy wanted(&editor, &EventEditorController::groupArchiveWanted);

    ASSERT_TRUE(editor.save());
    // The save succeeded, but the editor asks for the group form instead of reporting that it is
    // finished.
    EXPECT_EQ(finished.size(), 0);
    ASSERT_EQ(wanted.size(), 1);
    const CreateArchiveInputs inputs = editor.groupArchiveInputs();
    EXPECT_EQ(inputs.prefillFriends, (QList<TaggedFriend>{{QStringLiteral("u-ann"), QStringLiteral("ann"),
                                                           QStringLiteral("ann@loomvale.test")}}));
    ASSERT_TRUE(inputs.prefillName);
    // Only the start is compared, because the date that follows is written in the form of a
    // locale.
    EXPECT_TRUE(inputs.prefillName->startsWith(u"Knicks – ")) << inputs.prefillName->toStdString();
    ASSERT_TRUE(inputs.prefillEvent);
    EXPECT_EQ(inputs.prefillEvent->venue, u"Madison Square Garden");
    // The friend is still told of the event, even though the editor stays open for the group form.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inbox(QStringLiteral("u-ann")).size() == 1; }, 10000));
}

TEST_F(EventTagTest, SignedOutTheCardIsGoneAndTheSaveClosesWithoutNotices)
{
    EventEditorView view(services(), std::nullopt);
    auto *card = view.findChild<EventTagFriendsCard *>();
    ASSERT_NE(card, nullptr);
    // The view is never shown, so isVisible() would be false either way; isHidden() tells whether
    // the card itself was hidden.
    EXPECT_FALSE(card->isHidden());

    EventEditorController &editor = view.controller();
    placeAndLink(editor);
    editor.addTaggedFriends({tagFriend("u-ann", "ann")});
    editor.setCreateFriendsArchive(true);
    // Signing out comes after the friend and the group archive were chosen, so the form still
    // holds both when it is saved. The save must close at once and act on neither.
    session.signOut();
    editor.setEventName(QStringLiteral("Knicks again")); // any change shows the signed-out form
    EXPECT_TRUE(card->isHidden());

    QSignalSpy closed(&view, &EventEditorView::closeRequested);
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(groupInputs);
    // A notice that must not come can't be waited for, so a fixed pause gives a stray one time to
    // arrive.
    QTest::qWait(200);
    EXPECT_TRUE(inbox(QStringLiteral("u-ann")).isEmpty());
}
