// The creation of an archive against the stand-in cloud: what a new archive
// is made of (its Drive folders, its invite record, the stored archive, the
// invitations), what a failure at each step shows, and that trying again
// after it doubles nothing.
#include "app/root_fixture.h"

#include "gates/gate_keys.h"
#include "google/google_drive_service.h"
#include "google/session_storage.h"
#include "kit/lv_sheet_frame.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "screens/create/create_archive_controller.h"
#include "screens/create/create_archive_text.h"
#include "screens/create/create_archive_view.h"
#include "screens/event_editor/event_editor_controller.h"
#include "screens/event_editor/event_editor_view.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <QJsonArray>
#include <QTimeZone>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using Connection = CreateArchiveText::DriveConnection;

// The folders of one owner's Drive as paths from the top, each as often as it exists.
QStringList ownerFolderPaths(const QJsonArray &files, const QString &ownerUid)
{
    // All files are indexed by id first, because a folder can come before its parent in the list.
    QHash<QString, QJsonObject> byId;
    for (const QJsonValue &file : files)
        byId.insert(file[u"id"].toString(), file.toObject());
    QStringList paths;
    // Plain files and other owners' folders are left out. Folders are told apart by id, so two of
    // the same name and place give the same path twice, which is how the tests find doubles.
    for (const QJsonObject &file : byId) {
        if (file[u"mimeType"].toString() != u"application/vnd.google-apps.folder"
            || file[u"ownerUid"].toString() != ownerUid)
            continue;
        QString path = file[u"name"].toString();
        // Climbs from the folder to the top through the first parent and puts each name in front:
        // "The Harbour Run", "Coast Weekend/The Harbour Run", "Loomvale/Coast Weekend/The Harbour
        // Run". A parent that isn't in the list gives an empty object, which has no parents and so
        // ends the climb.
        for (QJsonObject at = file; !at[u"parents"].toArray().isEmpty();) {
            at = byId.value(at[u"parents"].toArray().first().toString());
            path = at[u"name"].toString() + u'/' + path;
        }
        paths << path;
    }
    return paths;
}

// A fault for one method on one path. By default it hits a single request, so a step that asks a
// second time gets through; the method keeps it from being used up by another kind of request to
// the same path.
Fault failing(const QString &path, const QString &method, int status = 503, int remaining = 1)
{
    Fault fault = Fault::reply(path, status, QStringLiteral(R"({"error": "unavailable"})"));
    fault.method = method;
    fault.remaining = remaining;
    return fault;
}

// The Drive request after the first `passing` of its kind fails. The folder
// tree is asked for level by level (looked up: Loomvale, the archive's
// folder, "_Pro Content", ...; made, Loomvale being there: the archive's
// folder, "_Pro Content", "Pro Shots", "Board Audio", "_Long Form"), so this
// picks one level.
Fault failingDriveAfter(const QString &method, int passing)
{
    // With GET and 2, the lookups of Loomvale and of the archive's folder pass and that of "_Pro
    // Content" fails. With POST and 1, the archive's folder is made and "_Pro Content" fails.
    Fault fault = failing(QStringLiteral("/drive/v3/files"), method);
    fault.after = passing;
    return fault;
}

// An answer that arrives but can't be read, unlike a refusal with a status. It isn't tied to a
// method, and `remaining` says how many requests in a row get it.
Fault malformed(const QString &path, int remaining)
{
    Fault fault;
    fault.pathPattern = path;
    fault.action = Fault::Action::Malformed;
    fault.remaining = remaining;
    return fault;
}

// Stands in for the desktop's browser so no page really opens.
class OpenedPages : public QObject {
    Q_OBJECT
public:
    // The handler is called by its name through Qt's meta-object system, so open() has to stay a
    // slot of a Q_OBJECT class under exactly this name.
    OpenedPages() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // The registration is global to the process and points at this object, so it must end with it,
    // or a later test would call into a destroyed one.
    ~OpenedPages() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

// A show with a place, a time and a fixed id, so a test can name it and find it again in the store
// and in the archive. Its festival name differs from the one the tests type into the form, so a
// mix-up of the two would show.
ConcertShow savedShow(const char *id, const QString &name, int day)
{
    ConcertShow show;
    show.id = QUuid(QString::fromLatin1(id));
    show.eventName = name;
    show.venue = QStringLiteral("Pier 4");
    show.latitude = 40.7;
    show.longitude = -74.0;
    show.radiusKm = 1;
    show.date = QDateTime(QDate(2026, 7, day), QTime(20, 0), QTimeZone::utc());
    show.festivalName = QStringLiteral("Not carried");
    return show;
}

} // namespace

TEST(CreateArchiveText, OwnerStatusRepliesAnswerOnlyWithABooleanInAnObject)
{
    struct Case {
        QByteArray body;
        Connection connection;
        std::optional<bool> photos;
    };
    // The two answers are separate. In an object without a usable Boolean the connection is
    // unknown while the photos count as not connected; only a body that isn't an object leaves the
    // photos without an answer too.
    const Case cases[] = {
        {R"({"connected": true, "photosConnected": true})", Connection::connected, true},
        {R"({"connected": false, "photosConnected": false})", Connection::notConnected, false},
        // Anything else is no answer, never "connected": a text for the
        // Boolean, the backend's error object, no object, no reply.
        {R"({"connected": "false"})", Connection::unknown, false},
        {R"({"photosConnected": "true"})", Connection::unknown, false},
        {R"({"error": "email_mismatch"})", Connection::unknown, false},
        {R"([true])", Connection::unknown, std::nullopt},
        {"not json", Connection::unknown, std::nullopt},
        {{}, Connection::unknown, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        EXPECT_EQ(CreateArchiveText::driveConnection(c.body), c.connection);
        EXPECT_EQ(CreateArchiveText::photosConnected(c.body), c.photos);
    }
}

// Both have to hold, a status in the 200s and a real true. A 409 whose body says true fails on the
// status, the text "true" fails on the type, and status 0 stands for no reply at all.
TEST(CreateArchiveText, GalleryRepliesCountOnlyAnOkThatIsTrueInA2xx)
{
    EXPECT_TRUE(CreateArchiveText::galleryReplyOk(200, R"({"ok": true})"));
    EXPECT_FALSE(CreateArchiveText::galleryReplyOk(409, R"({"ok": true})"));
    EXPECT_FALSE(CreateArchiveText::galleryReplyOk(200, R"({"ok": "true"})"));
    EXPECT_FALSE(CreateArchiveText::galleryReplyOk(200, R"({})"));
    EXPECT_FALSE(CreateArchiveText::galleryReplyOk(0, {}));
}

TEST(CreateArchiveText, TheOwnerStatusAddressKeepsEveryCharacterOfTheEmail)
{
    const QUrl url = CreateArchiveText::ownerStatusUrl(QUrl(QStringLiteral("http://127.0.0.1:1/functions/ownerStatus")),
                                                      QStringLiteral("ann+tours&x=1@example.com"));
    // In a query a bare plus is read as a space, and a bare "&" or "=" would split the address
    // into further parameters, so all three must go out encoded. The second check decodes the
    // query and expects the address as typed.
    EXPECT_EQ(url.query(QUrl::FullyEncoded), QStringLiteral("email=ann%2Btours%26x%3D1%40example.com"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded),
              QStringLiteral("ann+tours&x=1@example.com"));
}

TEST(CreateArchiveText, OnlyWhatTheOwnerTypedIsWorthAQuestionBeforeClosing)
{
    const std::optional<QString> suggested = QStringLiteral("My Pier Archive");
    struct Case {
        const char *name;
        const char *festival;
        std::optional<QString> prefill;
        bool typed;
    };
    // The name is compared as typed, so blanks alone count as input. The suggested name doesn't
    // count while it is unchanged, and neither does an empty field for which a suggestion is still
    // to come.
    const Case cases[] = {
        {"", "", std::nullopt, false},
        {"   ", "", std::nullopt, true},
        {"", "Coast Weekend", std::nullopt, true},
        {"My Pier Archive", "", suggested, false},
        {"My Pier Archive 2", "", suggested, true},
        // Before the suggestion fills the field.
        {"", "", suggested, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CreateArchiveText::hasTypedInput(QString::fromUtf8(c.name), QString::fromUtf8(c.festival), c.prefill),
                  c.typed)
            << c.name << " / " << c.festival;
}

TEST(CreateArchiveText, TheEventsOfANewArchive)
{
    const ConcertShow first = savedShow("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01", QStringLiteral("Opening"), 1);
    const ConcertShow second = savedShow("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D02", QStringLiteral("Closing"), 2);
    const QList<ConcertShow> shows{first, second};
    // An id that no show in the store has, as when a chosen event was deleted in the meantime.
    const QUuid gone = QUuid::createUuid();
    ArchiveEvent handed;
    handed.id = QUuid::createUuid();
    handed.eventName = QStringLiteral("Handed in");
    // Expected names and expected ids are listed apart, because two functions work them out: one
    // builds the events from the store's shows, the other lists ids without seeing the store.
    struct Case {
        const char *name;
        std::optional<ArchiveEvent> prefill;
        bool useExisting;
        QSet<QUuid> chosen;
        QStringList eventNames;
        QList<QUuid> eventIds;
    };
    // The chosen set counts only while the switch is on. An event handed in by the caller supplies
    // the archive's events in either position; its own id is listed when nothing is chosen,
    // whereas a chosen set supplies the ids in the fourth row.
    const Case cases[] = {
        {"none", std::nullopt, false, {}, {}, {}},
        {"chosen, in store order, missing ones skipped", std::nullopt, true, {second.id, gone, first.id},
         {QStringLiteral("Opening"), QStringLiteral("Closing")}, {}},
        {"switched off", std::nullopt, false, {first.id}, {}, {}},
        {"handed in wins", handed, true, {first.id}, {QStringLiteral("Handed in")}, {first.id}},
        {"handed in alone", handed, false, {}, {QStringLiteral("Handed in")}, {handed.id}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList names;
        for (const ArchiveEvent &event : CreateArchiveText::archiveEvents(c.prefill, c.useExisting, c.chosen, shows))
            names << event.eventName;
        EXPECT_EQ(names, c.eventNames);
        QList<QUuid> ids = CreateArchiveText::archiveEventIds(c.prefill, c.useExisting, c.chosen);
        // The ids aren't compared for this row: the function gets a set, which has no fixed order,
        // and no shows from which it could learn that one of them is gone. The text has to match
        // the row's name exactly.
        if (std::string_view(c.name) != "chosen, in store order, missing ones skipped")
            EXPECT_EQ(ids, c.eventIds);
    }
    // A converted show keeps its id and date, which ties the archive's event to the show. The
    // members that only an archive's event has start out unset.
    const ArchiveEvent converted = ArchiveEvent::fromShow(first);
    EXPECT_EQ(converted.id, first.id);
    EXPECT_EQ(converted.date, first.date);
    EXPECT_EQ(converted.isEnabled, std::nullopt);
    EXPECT_FALSE(converted.idFromRecord);
}

TEST(CreateArchiveText, TaggingKeepsOneEntryPerFriend)
{
    const FriendRecord ann{QStringLiteral("u-ann"), QStringLiteral("ann"), QStringLiteral("ann@example.com"), {}};
    const FriendRecord bo{QStringLiteral("u-bo"), QStringLiteral("bo"), QStringLiteral("bo@example.com"), {}};
    // The same friend is picked twice in one go and then a tagged one is picked again; neither
    // adds an entry.
    QList<TaggedFriend> tagged = CreateArchiveText::withPickedFriends({}, {ann, bo, ann});
    ASSERT_EQ(tagged.size(), 2);
    EXPECT_EQ(tagged.at(0).uid, u"u-ann");
    tagged = CreateArchiveText::withPickedFriends(tagged, {bo});
    EXPECT_EQ(tagged.size(), 2);
    // Puts a double into the list by hand, as stored data might have one. Of the three entries
    // distinctFriends() leaves two, while removing the first friend takes out both of her entries
    // and leaves one.
    tagged << tagged.first();
    EXPECT_EQ(CreateArchiveText::distinctFriends(tagged).size(), 2);
    EXPECT_EQ(CreateArchiveText::withoutFriend(tagged, QStringLiteral("u-ann")).size(), 1);
    EXPECT_EQ(CreateArchiveText::chosenEventsHeader(1), u"1 event for this archive");
    EXPECT_EQ(CreateArchiveText::chosenEventsHeader(3), u"3 events for this archive");
    EXPECT_EQ(CreateArchiveText::autoInviteLabel(2), u"Auto-Inviting 2 Friends");
    // The seed is the first four characters of the name with the blank still in it; making it fit
    // for a code happens later.
    EXPECT_EQ(CreateArchiveText::codeSeed(QStringLiteral("The Reunion")), u"The ");
}

class CreateArchiveTest : public RootFixture {
protected:
    // The telemetry, invitations and cloud push a creation starts without
    // awaiting end before the root goes.
    void TearDown() override
    {
        // A test may end before it has made a root, hence the check. The wait comes before the
        // base tears the root down, because the requests still running use its services.
        if (root)
            EXPECT_TRUE(waitUntil([&] { return root->createArchiveServices().http.requestsUnderWay() == 0; }));
        RootFixture::TearDown();
    }

    static QString ownerUid() { return demo[u"uid"].toString(); }
    static QString ownerEmail() { return demo[u"email"].toString(); }

    // The demo owner on the allow-list of archive creators, and two friends.
    void seedOwner(bool allowed = true)
    {
        // Replaces the whole database, so nothing of an earlier test's records is left. The
        // owner's profile is there in both variants; only the allow-list entry depends on
        // `allowed`, and it is stored under the key that the gate itself would compute.
        QJsonObject tree{{QStringLiteral("users"),
                          QJsonObject{{ownerUid(), QJsonObject{{QStringLiteral("profile"),
                                                                QJsonObject{{QStringLiteral("email"), ownerEmail()}}}}}}}};
        if (allowed)
            tree.insert(QStringLiteral("beta_config"),
                        QJsonObject{{QStringLiteral("allowed_owners"),
                                     QJsonObject{{GateKeys::emailKey(ownerEmail()), ownerEmail()}}}});
        cloud->seed(tree);
    }

    void start()
    {
        // A failed assertion ends this helper alone and not the calling test, which then fails at
        // its own checks.
        makeRoot();
        ASSERT_TRUE(startSignedIn());
    }

    // Signed in with Apple: the session a start finds stored, its pass one the stand-in accepts.
    void startInAppleMode()
    {
        // The session is saved to the keychain and the settings before root->start(), as the start
        // is what picks it up. A sign-in after the start would take another path.
        makeRoot();
        StoredSession apple;
        apple.appleMode = true;
        apple.identityMode = true;
        apple.applePass = cloud->mintToken(ownerUid(), ownerEmail());
        // An hour ahead by the test's clock, not the system's, so the pass counts as valid however
        // the test's time is set.
        apple.applePassExpiry = clock.now().addSecs(3600);
        apple.userEmail = ownerEmail();
        apple.userId = ownerUid();
        runTask(SessionStorage(keychain, defaults.defaults()).save(apple, SessionStorage::AbsentValues::remove));
        runTask(root->start());
        // Makes sure that the stored session was really taken up; otherwise the tests would run in
        // the ordinary mode and prove nothing about this one.
        ASSERT_TRUE(root->auth().appleMode());
    }

    // What a sheet gets from the app, taken from the root, so a root has to exist first. The
    // sheets for adding events are left out here, and the form then hides their buttons.
    CreateArchiveSheetServices sheetServices()
    {
        return {.flows = root->createArchiveServices(),
                .picker = {root->usernames(), root->config(), root->application()},
                .application = root->application(),
                .faqPage = QUrl(QStringLiteral("https://loomvale.test/faq.html"))};
    }

    // Each call gives a controller with no memory of earlier ones but the same services behind it,
    // which is how the tests tell another creation from a second try of the same one.
    std::unique_ptr<CreateArchiveController> newController(CreateArchiveInputs inputs = {})
    {
        return std::make_unique<CreateArchiveController>(root->createArchiveServices(), std::move(inputs));
    }

    // Awaits the creation itself and not the button's route to it, with a longer limit because the
    // steps send many requests one after another.
    void create(CreateArchiveController &controller)
    {
        runTask(controller.createArchive(ownerEmail()), std::chrono::seconds(30));
    }

    // The stored invite records of the archive name.
    static QList<QJsonObject> recordsNamed(const QString &name)
    {
        QList<QJsonObject> found;
        for (const QJsonValue &record : cloud->databaseAt(QStringLiteral("invites")).toObject())
            if (record[u"archiveName"].toString() == name)
                found << record.toObject();
        return found;
    }

    // The archives the app holds, returned as copies: a test that changes something has to ask
    // again to see it.
    QList<Archive> archivesNamed(const QString &name) const
    {
        QList<Archive> found;
        for (const Archive &archive : root->archives().myArchives())
            if (archive.name == name)
                found << archive;
        return found;
    }

    // The path must match in full, so requests to anything below it don't count. The log runs from
    // the last clearRequests().
    static int requestsTo(const QString &path)
    {
        int count = 0;
        for (const QJsonValue &entry : cloud->requests())
            count += entry[u"path"].toString() == path;
        return count;
    }
};

// One creation with everything filled in, followed through all the places it leaves something. The
// other tests vary a single part of it.
TEST_F(CreateArchiveTest, ANewArchiveIsMadeOnceAndCompleteWithItsFoldersRecordAndInvitations)
{
    seedOwner();
    start();
    EventStore &events = root->home().events();
    const ConcertShow first = savedShow("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D11", QStringLiteral("Opening"), 1);
    const ConcertShow second = savedShow("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D12", QStringLiteral("Closing"), 2);
    // Added to the shows already in the store, since setShows() replaces the whole list.
    events.setShows(events.shows() << first << second);

    const TaggedFriend ann{QStringLiteral("uid-ann"), QStringLiteral("ann"), QStringLiteral("ann@example.com")};
    const TaggedFriend bo{QStringLiteral("uid-bo"), QStringLiteral("bo"), QStringLiteral("bo@example.com")};
    std::optional<QString> reportedCode;
    // The first friend is handed in twice on purpose, and has to come out once in the archive and
    // get one invitation.
    auto controller = newController({.prefillFriends = QList<TaggedFriend>{ann, bo, ann},
                                     .onCreated = [&](const Archive &, const QString &code) { reportedCode = code; }});
    // Preparing the form takes over the tags handed in and sends off a first owner-status check,
    // which the wait further down has to see out before the log is cleared.
    controller->prepareForm();
    controller->setArchiveName(QStringLiteral("The Harbour Run"));
    controller->setCategory(ArchiveCategory::wedding);
    controller->setHasFestival(true);
    controller->setFestivalName(QStringLiteral("Coast Weekend"));
    controller->setPermission(ContributorPermission::canAddEvents);
    // Chosen in reverse order; the archive must still list them in the order of the store,
    // "Opening" first.
    controller->selectImportedShows({second, first});
    // Untagged before Create: Bo is not invited and not stored.
    controller->removeTaggedFriend(bo.uid);
    // The form's own owner-status check, for the gallery card, has gone out.
    ASSERT_TRUE(waitUntil([] { return requestsTo(QStringLiteral("/functions/ownerStatus")) == 1; }));
    cloud->clearRequests();
    create(*controller);
    // The steps' requests, in the sequence's order, each step's together.
    QStringList steps;
    // Requests of one step in a row are folded into one entry and unrelated ones are skipped. A
    // step that came back after another had begun would show up twice and break the comparison.
    for (const QJsonValue &entry : cloud->requests()) {
        const QString path = entry[u"path"].toString();
        const QString step = path.startsWith(u"/beta_config/allowed_owners/") ? QStringLiteral("allow-list")
                             : path == u"/functions/ownerStatus"              ? QStringLiteral("owner status")
                             : path == u"/functions/connectOwnerDrive"        ? QStringLiteral("Drive connection")
                             : path == u"/drive/v3/files"                     ? QStringLiteral("folders")
                             : path.startsWith(u"/invites/")                  ? QStringLiteral("invite record")
                                                                              : QString();
        if (!step.isEmpty() && (steps.isEmpty() || steps.last() != step))
            steps << step;
    }
    // Each step depends on those before it: someone who isn't allowed causes no Drive work, the
    // folders need the Drive connection, and the record holds the id of the archive's folder and
    // so can't be written before it exists.
    EXPECT_EQ(steps, (QStringList{"allow-list", "owner status", "Drive connection", "folders", "invite record"}));

    // A reference into the controller, so it shows the state of the moment and not a copy from
    // here.
    const auto &state = controller->state();
    ASSERT_TRUE(state.createdInviteCode) << state.errorMessage.value_or(QString()).toStdString();
    EXPECT_FALSE(state.isCreating);
    // The caller's callback gets the very code that the screen shows.
    EXPECT_EQ(reportedCode, state.createdInviteCode);
    // The name's first four characters, "The " with its blank, appear in the code as THEX.
    EXPECT_TRUE(state.createdInviteCode->startsWith(u"TAVR-THEX-"));
    EXPECT_FALSE(state.ownerStatusUnchecked);

    const QStringList paths = ownerFolderPaths(cloud->driveFiles(), ownerUid());
    // The festival's folder lies between Loomvale and the archive's own, because the form was
    // given a festival.
    const QString archivePath = QStringLiteral("Loomvale/Coast Weekend/The Harbour Run");
    for (const QString &path : QStringList{archivePath, archivePath + QStringLiteral("/_Pro Content"), archivePath + QStringLiteral("/_Pro Content/Pro Shots"),
                                archivePath + QStringLiteral("/_Pro Content/Board Audio"), archivePath + QStringLiteral("/_Long Form")})
        EXPECT_EQ(paths.count(path), 1) << path.toStdString();

    const QList<Archive> stored = archivesNamed(QStringLiteral("The Harbour Run"));
    ASSERT_EQ(stored.size(), 1);
    const Archive &archive = stored.first();
    EXPECT_TRUE(archive.isOwner);
    EXPECT_EQ(archive.inviteCode, state.createdInviteCode);
    // The stored archive, the screen and the invite record must all name the same folder, or
    // contributors would upload to a place the owner doesn't see.
    EXPECT_EQ(archive.driveFolderId, *state.createdFolderId);
    EXPECT_EQ(archive.category, QStringLiteral("wedding"));
    EXPECT_EQ(archive.festivalName, QStringLiteral("Coast Weekend"));
    EXPECT_EQ(archive.contributorPermission, ContributorPermission::canAddEvents);
    ASSERT_EQ(archive.archiveEvents.size(), 2);
    EXPECT_EQ(archive.archiveEvents.at(0).eventName, u"Opening");
    EXPECT_EQ(archive.taggedFriends, QList<TaggedFriend>{ann});
    // The form wasn't told anything about this, so it is what a new archive starts with.
    EXPECT_EQ(archive.privateUploads, true);
    // Compared as sets, since the ids come from a set of chosen shows and have no promised order.
    EXPECT_EQ(QSet<QUuid>(archive.eventIds.cbegin(), archive.eventIds.cend()), (QSet<QUuid>{first.id, second.id}));
    // The link goes both ways: the archive lists the shows, and each chosen show now names the
    // archive.
    for (const ConcertShow &show : events.shows())
        if (show.id == first.id || show.id == second.id)
            EXPECT_EQ(show.archiveId, archive.id);

    const QList<QJsonObject> records = recordsNamed(QStringLiteral("The Harbour Run"));
    ASSERT_EQ(records.size(), 1);
    const QJsonObject &record = records.first();
    EXPECT_EQ(record[u"code"].toString(), *state.createdInviteCode);
    EXPECT_EQ(record[u"driveFolderId"].toString(), archive.driveFolderId);
    EXPECT_EQ(record[u"category"].toString(), u"wedding");
    EXPECT_EQ(record[u"events"].toArray().size(), 2);
    // The gallery wasn't asked for, so the record must not mention it at all, not even as false.
    EXPECT_FALSE(record.contains(u"galleryEnabled"));

    // One invitation, to the friend still tagged when Create was pressed.
    ASSERT_TRUE(waitUntil([&] { return cloud->databaseAt(QStringLiteral("notification_ledger/uid-ann")).isObject(); }));
    const QJsonObject inbox = cloud->databaseAt(QStringLiteral("notification_ledger/uid-ann")).toObject();
    // A single entry although this friend was handed in twice.
    ASSERT_EQ(inbox.size(), 1);
    const QJsonObject invitation = inbox.begin()->toObject();
    EXPECT_EQ(invitation[u"type"].toString(), u"archive_invite");
    EXPECT_EQ(invitation[u"message"].toString(), ownerEmail() + QStringLiteral(" invited you to The Harbour Run"));
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("notification_ledger/uid-bo")).isNull());

    // Tags changed on the created screen stay on the stored archive.
    controller->tagPickedFriends({FriendRecord{bo.uid, bo.username, bo.email, {}}});
    EXPECT_EQ(archivesNamed(QStringLiteral("The Harbour Run")).first().taggedFriends, (QList<TaggedFriend>{ann, bo}));
    controller->removeTaggedFriend(ann.uid);
    controller->removeTaggedFriend(bo.uid);
    // With the last tag gone the member is absent again and not an empty list.
    EXPECT_EQ(archivesNamed(QStringLiteral("The Harbour Run")).first().taggedFriends, std::nullopt);
}

// The other side of trying again: a second archive must not take over the folder of the first just
// because the names are equal.
TEST_F(CreateArchiveTest, TwoArchivesOfTheSameNameGetFoldersOfTheirOwn)
{
    seedOwner();
    start();
    QStringList folders;
    for (int round = 0; round < 2; ++round) {
        // A new controller for each round, so the second creation can't be mistaken for a retry of
        // the first.
        auto controller = newController();
        controller->setArchiveName(QStringLiteral("Twin Name"));
        create(*controller);
        ASSERT_TRUE(controller->state().createdInviteCode);
        folders << *controller->state().createdFolderId;
    }
    EXPECT_NE(folders.at(0), folders.at(1));
    EXPECT_EQ(archivesNamed(QStringLiteral("Twin Name")).size(), 2);
}

// The gate stands before everything that leaves traces, so a blocked owner gets the notice and
// nothing else: no Drive request, no invite record and no code.
TEST_F(CreateArchiveTest, AnOwnerOffTheAllowListIsShownTheNoticeAndCanAskForAccess)
{
    seedOwner(false);
    start();
    // Drive requests of the start itself must not be taken for those of the creation.
    cloud->clearRequests();
    auto controller = newController();
    controller->setArchiveName(QStringLiteral("Held Back"));
    create(*controller);
    EXPECT_TRUE(controller->state().gateBlocked);
    EXPECT_FALSE(controller->state().isCreating);
    EXPECT_FALSE(controller->state().createdInviteCode);
    EXPECT_EQ(requestsTo(QStringLiteral("/drive/v3/files")), 0);
    EXPECT_TRUE(recordsNamed(QStringLiteral("Held Back")).isEmpty());

    runTask(controller->requestCreatorAccess());
    EXPECT_TRUE(controller->state().gateRequestSent);
    // The request is filed under the same kind of key as the allow-list, so an approval can find
    // both.
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("beta_config/owner_requests/") + GateKeys::emailKey(ownerEmail()))
                    .isObject());
}

// One way for a step to go wrong and what should come of it. The defaults describe a fault without
// consequences, so a case states only where it differs from a complete archive.
struct StepFaultCase {
    const char *name;
    QList<Fault> faults;
    bool signedOut = false;
    bool appleMode = false;    // signed in with Apple: the backend builds the folders
    QString stopText;          // empty: the archive is made
    bool unchecked = false;    // the created screen warns of the unanswered owner status
    bool galleryFailed = false;
    QStringList missingFolders; // subfolders of the archive's folder left out
};

// Joins the fixture with the table, so each row runs as a test of its own with its own setup and
// teardown.
class CreateArchiveStepTest : public CreateArchiveTest, public testing::WithParamInterface<StepFaultCase> {};

// Cases with a `stopText` end the creation, the others must get through. The archive's own folder
// is essential while the ones below it aren't: a "_Pro Content" that fails takes its two children
// with it, yet "_Long Form" is still made. POST requests are counted from the archive's folder, so
// 2 passing ones reach "Pro Shots" and 4 reach "_Long Form". The last argument turns a case's name
// into the test's name, which may hold only letters, digits and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Steps, CreateArchiveStepTest,
    testing::Values(
        StepFaultCase{.name = "allow_list_unreadable",
                      .faults = {failing(QStringLiteral("/beta_config/allowed_owners/*"), QStringLiteral("GET"))}},
        StepFaultCase{.name = "no_token", .signedOut = true, .stopText = CreateArchiveText::sessionExpired},
        StepFaultCase{.name = "owner_status_fails_once",
                      .faults = {failing(QStringLiteral("/functions/ownerStatus"), QStringLiteral("GET"))}},
        StepFaultCase{.name = "owner_status_unreadable_twice",
                      .faults = {malformed(QStringLiteral("/functions/ownerStatus"), 2)},
                      .unchecked = true},
        StepFaultCase{.name = "drive_connection_refused",
                      .faults = {failing(QStringLiteral("/functions/connectOwnerDrive"), QStringLiteral("POST"))},
                      .stopText = CreateArchiveText::driveNotConnected},
        StepFaultCase{.name = "folder_lookup_fails",
                      .faults = {failing(QStringLiteral("/drive/v3/files"), QStringLiteral("GET"))},
                      .stopText = QStringLiteral(R"(Google Drive error (HTTP 503): {"error": "unavailable"})")},
        StepFaultCase{.name = "archive_folder_creation_fails",
                      .faults = {failing(QStringLiteral("/drive/v3/files"), QStringLiteral("POST"))},
                      .stopText = QStringLiteral(R"(Google Drive error (HTTP 503): {"error": "unavailable"})")},
        StepFaultCase{.name = "pro_content_lookup_fails",
                      .faults = {failingDriveAfter(QStringLiteral("GET"), 2)},
                      .missingFolders = {"_Pro Content", "_Pro Content/Pro Shots", "_Pro Content/Board Audio"}},
        StepFaultCase{.name = "pro_content_creation_fails",
                      .faults = {failingDriveAfter(QStringLiteral("POST"), 1)},
                      .missingFolders = {"_Pro Content", "_Pro Content/Pro Shots", "_Pro Content/Board Audio"}},
        StepFaultCase{.name = "pro_shots_creation_fails",
                      .faults = {failingDriveAfter(QStringLiteral("POST"), 2)},
                      .missingFolders = {"_Pro Content/Pro Shots"}},
        StepFaultCase{.name = "long_form_creation_fails",
                      .faults = {failingDriveAfter(QStringLiteral("POST"), 4)},
                      .missingFolders = {"_Long Form"}},
        StepFaultCase{.name = "backend_scaffold_fails",
                      .faults = {failing(QStringLiteral("/functions/ownerScaffold"), QStringLiteral("POST"))},
                      .appleMode = true,
                      .stopText = CreateArchiveText::foldersFailed},
        StepFaultCase{.name = "invite_record_refused",
                      .faults = {failing(QStringLiteral("/invites/*"), QStringLiteral("PUT"), 503)},
                      .stopText = QStringLiteral("Failed to create invite code")},
        StepFaultCase{.name = "gallery_switch_fails",
                      .faults = {failing(QStringLiteral("/functions/setGallery"), QStringLiteral("POST"), 500)},
                      .galleryFailed = true}),
    [](const auto &info) { return std::string(info.param.name); });

// Every case goes through the same path: set up, break one step, create, create again if it
// stopped, then count what exists. The final counts are the same for a first and a second try,
// which is the proof that nothing is doubled.
TEST_P(CreateArchiveStepTest, AFaultShowsItsTextAndTryingAgainDoublesNothing)
{
    const StepFaultCase &c = GetParam();
    seedOwner();
    if (c.appleMode) {
        startInAppleMode();
    } else {
        // Loomvale has to exist before the faults are set. Otherwise its creation would be the
        // first POST, and each fault that counts requests would hit the level above the one meant.
        start();
        // The owner's Loomvale folder, there from an earlier archive or made now.
        GoogleDriveService &drive = root->createArchiveServices().drive;
        const std::optional<QString> noParent;
        // Looked up before it is made, because a second folder of that name would break the count
        // of one at the end.
        if (!runTask(drive.findFolder(QStringLiteral("Loomvale"), noParent)))
            runTask(drive.createFolder(QStringLiteral("Loomvale"), noParent));
    }
    // A name of its own for each case keeps the archives and folders of different cases apart in
    // the counts.
    const QString name = QStringLiteral("Step ") + QString::fromLatin1(c.name);
    auto controller = newController();
    controller->setArchiveName(name);
    // Photos connected first, so the gallery is asked for.
    runTask(controller->connectPhotosForGallery());
    ASSERT_TRUE(controller->state().galleryOptIn);
    if (c.signedOut)
        runTask(root->auth().signOut());
    // Injected last: most of them hit a single request, and one sent during the setup would use
    // them up.
    for (const Fault &fault : c.faults)
        cloud->injectFault(fault);

    create(*controller);
    // Still refers to the controller's state after a second creation below, so the checks at the
    // end read the latest result.
    const auto &state = controller->state();
    EXPECT_FALSE(state.isCreating);
    if (!c.stopText.isEmpty()) {
        ASSERT_TRUE(state.errorMessage) << "made anyway";
        // The exact text is compared, so a case that stops at another step than the intended one
        // is noticed.
        EXPECT_EQ(*state.errorMessage, c.stopText);
        EXPECT_FALSE(state.createdInviteCode);
        // A creation that stopped may leave folders behind but neither an archive nor an invite
        // record, as a code without an archive would lead nowhere.
        EXPECT_TRUE(archivesNamed(name).isEmpty());
        EXPECT_TRUE(recordsNamed(name).isEmpty());

        // Create again once the fault has passed.
        cloud->clearFaults();
        if (c.signedOut)
            ASSERT_TRUE(signIn());
        // The same controller tries again, so it can build on what the first try has made. After a
        // refused invite record, for example, all folders exist already, and each must still be
        // there just once.
        create(*controller);
    }
    ASSERT_TRUE(state.createdInviteCode) << state.errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(state.ownerStatusUnchecked, c.unchecked);
    // A gallery that can't be switched on costs only the gallery; the archive is complete and the
    // screen says what is missing.
    EXPECT_EQ(state.galleryFailed, c.galleryFailed);
    EXPECT_EQ(state.galleryOn, !c.galleryFailed);

    EXPECT_EQ(archivesNamed(name).size(), 1);
    const QList<QJsonObject> records = recordsNamed(name);
    ASSERT_EQ(records.size(), 1);
    // The gallery flag is the backend's to set, once it switched the gallery on.
    EXPECT_EQ(records.first().contains(u"galleryEnabled"), !c.galleryFailed);
    const QStringList paths = ownerFolderPaths(cloud->driveFiles(), ownerUid());
    EXPECT_EQ(paths.count(QStringLiteral("Loomvale")), 1);
    const QString archivePath = QStringLiteral("Loomvale/") + name;
    // One folder even where the first try had already made it: the second has to find it and not
    // make another beside it.
    EXPECT_EQ(paths.count(archivePath), 1);
    for (const QString &folder : {QStringLiteral("_Pro Content"), QStringLiteral("_Pro Content/Pro Shots"),
                                  QStringLiteral("_Pro Content/Board Audio"), QStringLiteral("_Long Form")})
        EXPECT_EQ(paths.count(archivePath + u'/' + folder), c.missingFolders.contains(folder) ? 0 : 1)
            << folder.toStdString();
}

// Runs the whole way to the backend, where the plus must arrive as a plus; the test of the address
// alone can't show that.
TEST_F(CreateArchiveTest, AnEmailWithAPlusReachesTheOwnerStatusCheckIntact)
{
    const QJsonObject plus{{QStringLiteral("uid"), QStringLiteral("uid-plus-owner")},
                           {QStringLiteral("email"), QStringLiteral("owner+tours@loomvale.test")},
                           {QStringLiteral("name"), QStringLiteral("Plus Owner")}};
    // The account is chosen before start(), so the root starts with it and not with the demo
    // owner.
    signInAs(plus);
    cloud->seed(QJsonObject{{QStringLiteral("beta_config"),
                             QJsonObject{{QStringLiteral("allowed_owners"),
                                          QJsonObject{{GateKeys::emailKey(plus[u"email"].toString()),
                                                       plus[u"email"].toString()}}}}}});
    start();
    auto controller = newController();
    controller->setArchiveName(QStringLiteral("Plus Tours"));
    // Called directly, because create() passes the demo owner's address.
    runTask(controller->createArchive(plus[u"email"].toString()), std::chrono::seconds(30));
    ASSERT_TRUE(controller->state().createdInviteCode) << controller->state().errorMessage.value_or(QString()).toStdString();
    // The backend matched the address: the check answered.
    EXPECT_FALSE(controller->state().ownerStatusUnchecked);
}

// Return is easily pressed after typing a name, and a creation can't be taken back from here, so
// the key counts only on the button itself.
TEST_F(CreateArchiveTest, ReturnInTheNameFieldCreatesNothingTheCreateButtonDoes)
{
    seedOwner();
    start();
    CreateArchiveView view(sheetServices(), {});
    view.resize(620, 900);
    view.show();
    auto *create = view.findChild<QPushButton *>(QStringLiteral("createArchiveButton"));
    auto *hint = view.findChild<QLabel *>(QStringLiteral("createNameHint"));
    auto *close = view.findChild<QPushButton *>(QStringLiteral("createClose"));
    auto *name = view.findChild<QLineEdit *>(QStringLiteral("createNameField"));
    // Checked once here, so that a renamed widget ends the test with a message and not with a
    // crash further down.
    ASSERT_TRUE(create && hint && close && name);
    EXPECT_FALSE(create->isEnabled());
    EXPECT_TRUE(hint->isVisible());
    // No event sheets given: their buttons aren't offered.
    EXPECT_FALSE(view.findChild<QWidget *>(QStringLiteral("createUploadEvents"))->isVisible());

    // Blanks already count as a name for the button, which looks only at whether the field is
    // empty.
    QTest::keyClicks(name, QStringLiteral("   "));
    EXPECT_TRUE(create->isEnabled());
    EXPECT_FALSE(hint->isVisible());
    cloud->clearRequests();
    QTest::keyClick(name, Qt::Key_Return);
    QTest::keyClick(view.findChild<QLineEdit *>(QStringLiteral("createFestivalField")), Qt::Key_Return);
    // A creation marks itself as running as soon as it starts, so there is no need to wait to see
    // that none has begun.
    EXPECT_FALSE(view.controller().state().isCreating);
    EXPECT_EQ(requestsTo(QStringLiteral("/functions/ownerStatus")), 0);

    create->setFocus();
    QTest::keyClick(create, Qt::Key_Return);
    // Relies on the same: the flag is set by the time the key press returns, so the wait can't end
    // before the creation has started.
    ASSERT_TRUE(waitUntil([&] { return !view.controller().state().isCreating; }));
    ASSERT_TRUE(view.controller().state().createdInviteCode)
        << view.controller().state().errorMessage.value_or(QString()).toStdString();
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("createdScreen"))->isVisible());
    EXPECT_FALSE(view.findChild<QWidget *>(QStringLiteral("createForm"))->isVisible());
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("createdCode"))->text(),
              *view.controller().state().createdInviteCode);
    // The same button leaves the sheet before and after; once the archive exists there is nothing
    // to cancel, and it says so.
    EXPECT_EQ(close->text(), u"Done");
}

// Two sheets over one window: an untouched one that may close at once, and one with a typed name
// that has to ask, by the key as well as by the button.
TEST_F(CreateArchiveTest, EscapeOrCancelAsksBeforeThrowingTypedInputAway)
{
    makeRoot();
    runTask(root->start());
    QWidget window;
    window.resize(1100, 860);
    window.show();
    // Looks for the question afresh each time, since every one is a new box that is gone after its
    // answer.
    const auto question = [&](LVSheetFrame *sheet) {
        return sheet->findChild<QMessageBox *>(QStringLiteral("discardQuestion"));
    };

    // Nothing typed (the suggested name only): Escape closes at once.
    LVSheetFrame *untouched =
        CreateArchiveView::present(&window, sheetServices(), {.prefillName = QStringLiteral("My Pier Archive")});
    // Set up before the key press, as the sheet closes during it and the signal would be missed.
    QSignalSpy untouchedClosed(untouched, &QDialog::finished);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(untouched));
    QTest::keyClick(untouched->findChild<QLineEdit *>(QStringLiteral("createNameField")), Qt::Key_Escape);
    EXPECT_EQ(untouchedClosed.size(), 1);

    LVSheetFrame *sheet = CreateArchiveView::present(&window, sheetServices());
    QSignalSpy closed(sheet, &QDialog::finished);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    auto *name = sheet->findChild<QLineEdit *>(QStringLiteral("createNameField"));
    QTest::keyClicks(name, QStringLiteral("Summer Tour"));
    QTest::keyClick(name, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return question(sheet) != nullptr; }));
    question(sheet)->findChild<QPushButton *>(QStringLiteral("keepEditing"))->click();
    // Waits until the answered question is gone. Otherwise the next wait would find this one and
    // press a button of a box that is on its way out.
    ASSERT_TRUE(waitUntil([&] { return question(sheet) == nullptr; }));
    EXPECT_TRUE(sheet->isVisible());
    // Keeping on means that nothing is lost: the sheet stays open with the text as typed.
    EXPECT_EQ(closed.size(), 0);
    EXPECT_EQ(name->text(), u"Summer Tour");

    // The button takes the same way as Escape and asks again, although the first question was
    // answered.
    sheet->findChild<QPushButton *>(QStringLiteral("createClose"))->click();
    ASSERT_TRUE(waitUntil([&] { return question(sheet) != nullptr; }));
    question(sheet)->findChild<QPushButton *>(QStringLiteral("discardInput"))->click();
    EXPECT_TRUE(waitUntil([&] { return closed.size() == 1; }));
}

TEST_F(CreateArchiveTest, CreateWhileSignedOutAsksForTheSignIn)
{
    makeRoot();
    runTask(root->start());
    auto controller = newController();
    controller->setArchiveName(QStringLiteral("Anything"));
    // The route of the Create button, which looks for a signed-in owner first. The refusal is
    // there as soon as the call returns, so nothing has to be waited for.
    controller->startCreation();
    EXPECT_EQ(controller->state().errorMessage, CreateArchiveText::signInFirst);
    EXPECT_FALSE(controller->state().isCreating);
}

TEST_F(CreateArchiveTest, AnOwnerStatusRefusedButSayingNotConnectedStillConnectsTheDrive)
{
    seedOwner();
    start();
    // Both looks at the owner status get a refusal whose body still answers.
    Fault refused = Fault::reply(QStringLiteral("/functions/ownerStatus"), 403, QStringLiteral(R"({"connected": false})"));
    // Enough faults for a second look, so a repeated check would be refused as well and couldn't
    // hide behind a good answer.
    refused.remaining = 2;
    cloud->injectFault(refused);
    cloud->clearRequests();
    auto controller = newController();
    controller->setArchiveName(QStringLiteral("Refused Status"));
    create(*controller);
    ASSERT_TRUE(controller->state().createdInviteCode) << controller->state().errorMessage.value_or(QString()).toStdString();
    // A body that answers is taken as the answer despite the status, so the check isn't repeated
    // and the connection is made next. No form was prepared here, so there is no earlier check in
    // the count.
    EXPECT_EQ(requestsTo(QStringLiteral("/functions/ownerStatus")), 1);
    EXPECT_EQ(requestsTo(QStringLiteral("/functions/connectOwnerDrive")), 1);
    EXPECT_FALSE(controller->state().ownerStatusUnchecked);
}

TEST_F(CreateArchiveTest, WhileTheDriveConnectionWaitsForTheBrowserCreateSaysSo)
{
    seedOwner();
    start();
    // The owner opens the consent page and walks away; the wait ends unanswered.
    browser.setBehaviour(BrowserPlayer::Behaviour::idle);
    // Shortens the wait for the browser, so that its end can be seen within the test's own limit.
    root->auth().setWebAuthTimeout(std::chrono::seconds(2));
    CreateArchiveView view(sheetServices(), {});
    view.resize(620, 900);
    view.show();
    auto *create = view.findChild<QPushButton *>(QStringLiteral("createArchiveButton"));
    view.controller().setArchiveName(QStringLiteral("Browser Wait"));
    // The sign-in at the start may have opened pages of its own, so only the difference counts.
    const qsizetype pagesBefore = browser.openedUrls().size();
    create->click();
    // The label changes while the creation is held up, which tells the owner that the next move is
    // in the browser and not here.
    ASSERT_TRUE(waitUntil([&] { return create->text() == CreateArchiveText::finishInBrowser; }));
    EXPECT_EQ(browser.openedUrls().size(), pagesBefore + 1) << "the consent page is open";
    ASSERT_TRUE(waitUntil([&] { return !view.controller().state().isCreating; }));
    EXPECT_EQ(view.controller().state().errorMessage, CreateArchiveText::driveNotConnected);
    // The button is ready for another try once the wait has ended without an answer.
    EXPECT_EQ(create->text(), CreateArchiveText::createLabel);
}

TEST_F(CreateArchiveTest, TheAutoInviteCardNamesExactlyTheFriendsTheInvitationWillReach)
{
    makeRoot();
    runTask(root->start());
    const TaggedFriend ann{QStringLiteral("uid-ann"), QStringLiteral("ann"), QStringLiteral("ann@example.com")};
    const TaggedFriend bo{QStringLiteral("uid-bo"), QStringLiteral("bo"), QStringLiteral("bo@example.com")};
    CreateArchiveView view(sheetServices(), {.prefillFriends = QList<TaggedFriend>{ann, bo}});
    view.resize(620, 900);
    view.show();
    // Takes the friends handed in over into the tags, from which the card is filled.
    view.controller().prepareForm();
    auto *card = view.findChild<QWidget *>(QStringLiteral("createAutoInvite"));
    auto *label = view.findChild<QLabel *>(QStringLiteral("createAutoInviteLabel"));
    auto *names = view.findChild<QLabel *>(QStringLiteral("createAutoInviteNames"));
    ASSERT_TRUE(card && label && names);
    struct Step {
        const char *untag; // nothing: as the sheet opens
        bool shown;
        QString label;
        QString names;
    };
    // The steps build on each other: the last one finds nobody tagged only because the step before
    // it has already removed the second friend.
    const Step steps[] = {
        {nullptr, true, QStringLiteral("Auto-Inviting 2 Friends"), QStringLiteral("@ann\n@bo")},
        {"uid-bo", true, QStringLiteral("Auto-Inviting 1 Friend"), QStringLiteral("@ann")},
        // Nobody tagged, nobody invited: no card claims otherwise.
        {"uid-ann", false, {}, {}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.untag ? step.untag : "opened");
        if (step.untag)
            view.controller().removeTaggedFriend(QString::fromLatin1(step.untag));
        EXPECT_EQ(card->isVisible(), step.shown);
        // The texts of a hidden card don't matter and aren't checked.
        if (step.shown) {
            EXPECT_EQ(label->text(), step.label);
            EXPECT_EQ(names->text(), step.names);
        }
    }
}

// The notice appears away from the button that caused it, and in a low window the owner would see
// nothing happen without the scrolling.
TEST_F(CreateArchiveTest, TheInviteOnlyNoticeComesIntoViewWhenCreateIsHeldBack)
{
    seedOwner(false);
    start();
    CreateArchiveView view(sheetServices(), {});
    // Shorter than the form: Create is at its foot.
    view.resize(620, 560);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto *scroll = view.findChild<QScrollArea *>(QStringLiteral("createScroll"));
    auto *notice = view.findChild<QWidget *>(QStringLiteral("createGateNotice"));
    auto *create = view.findChild<QPushButton *>(QStringLiteral("createArchiveButton"));
    view.controller().setArchiveName(QStringLiteral("Held Back"));
    // Brings the button to the foot of the view, as it is for someone who has just filled in the
    // form; the notice then has to be scrolled to.
    scroll->ensureWidgetVisible(create, 0, 0);
    create->click();
    ASSERT_TRUE(waitUntil([&] { return view.controller().state().gateBlocked; }));
    ASSERT_TRUE(notice->isVisible());
    // The notice's rectangle in the coordinates of the visible part. It has to lie inside as a
    // whole, since isVisible() is also true for a widget that is scrolled out of sight.
    const QRect shown(notice->mapTo(scroll->viewport(), QPoint()), notice->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
        << shown.y() << "+" << shown.height() << " in " << scroll->viewport()->height();
}

TEST_F(CreateArchiveTest, AClickAnywhereOnTheGalleryNoteOpensTheFaq)
{
    makeRoot();
    runTask(root->start());
    // Declared before the view, so it is destroyed after it and stays in place for as long as a
    // click could open a page.
    OpenedPages desktop;
    CreateArchiveView view(sheetServices(), {});
    view.resize(620, 900);
    view.show();
    // A state made by hand shows the note directly, without connecting photos through the backend
    // first.
    CreateArchiveController::State state;
    state.photosConnected = true;
    state.showGalleryNote = true;
    view.controller().adoptState(state);
    auto *note = view.findChild<QLabel *>(QStringLiteral("createGalleryNote"));
    ASSERT_TRUE(note && note->isVisible());
    // The note's first words, far from the underlined "FAQ".
    QTest::mouseClick(note, Qt::LeftButton, {}, QPoint(12, 12));
    // Comparing the whole list also shows that one click opens the page once.
    EXPECT_EQ(desktop.urls, QList<QUrl>{QUrl(QStringLiteral("https://loomvale.test/faq.html"))});
}

// Opens the form by the app's own route, through an archive's event editor, and so with the event
// sheets that the other tests leave out.
TEST_F(CreateArchiveTest, TheGroupArchiveFormOfAnEditorWithoutAVenueCanAddEvents)
{
    seedOwner();
    start();
    QWidget window;
    window.resize(1100, 860);
    window.show();
    // No archive with this id is needed; the editor only has to open over the window.
    root->archiveDetailServices().addEvent(&window, QUuid::createUuid());
    auto *editor = window.findChild<EventEditorView *>();
    ASSERT_NE(editor, nullptr);
    // No venue chosen: the form gets no event of the editor's.
    Q_EMIT editor->controller().groupArchiveWanted();
    CreateArchiveView *form = nullptr;
    // The form is opened by way of the event loop, so it is searched for until it exists and kept
    // in `form` for the checks.
    ASSERT_TRUE(waitUntil([&] { return (form = window.findChild<CreateArchiveView *>()) != nullptr; }));
    EXPECT_FALSE(form->controller().inputs().prefillEvent);
    // isHidden() asks whether the button itself was hidden, regardless of whether the form around
    // it is on the screen yet.
    EXPECT_FALSE(form->findChild<QWidget *>(QStringLiteral("createUploadEvents"))->isHidden());
    EXPECT_FALSE(form->findChild<QWidget *>(QStringLiteral("createEventEditor"))->isHidden());
}

#include "create_archive_test.moc"
