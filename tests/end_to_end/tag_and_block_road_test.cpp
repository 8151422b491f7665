// The tag-and-block road through the window, against the stand-in cloud.
// Ada, who owns an archive, tags her friend (the window's user) at one of
// its events; the notice shows in the inbox, its response scans the picture
// folder and sends the matches into Ada's Drive folder. The user then blocks
// Ada from her row's context menu, and the stand-in refuses her next notice.
#include "../app/root_fixture.h"
#include "user_elsewhere.h"
#include "window_steps.h"

#include "account/notification_ledger.h"
#include "app/mac_shell.h"
#include "app/main_window.h"
#include "gates/lv_block_list.h"
#include "gates/terms_gate.h"
#include "platform/picture_library.h"
#include "platform/user_defaults.h"
#include "screens/create/create_archive_controller.h"
#include "screens/create/create_archive_view.h"
#include "screens/multi_race/tag_response_view.h"
#include "screens/social/friends_view.h"
#include "screens/social/notification_list_model.h"
#include "screens/social/notifications_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kAdaUid = QStringLiteral("100000000000000000007");
const QString kAdaEmail = QStringLiteral("ada@loomvale.test");
const QString kUserUid = QStringLiteral("100000000000000000001"); // the window's demo user
constexpr double kHallLat = 40.6602;
constexpr double kHallLon = -73.969;

// Ada's archive with one event, taking its uploads through the backend into
// her connected Drive; she and the demo user are friends.
QJsonObject taggingDatabase()
{
    return json(R"({
      "invites": {"TAVR-GIGS-4242": {"code": "TAVR-GIGS-4242", "archiveName": "Ada's Gigs",
        "ownerEmail": "ada@loomvale.test", "driveFolderId": "ada-gigs-folder",
        "contributorPermission": "Upload Only", "createdAt": "2024-05-01T12:00:00Z", "privateUploads": true,
        "events": [{"id": "6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D42", "name": "Park Show", "venue": "Prospect Park",
          "latitude": 40.6602, "longitude": -73.969, "radiusKm": 1, "dateISO": "2024-06-07T16:00:00Z",
          "allTime": false, "isEnabled": true}]}},
      "usernames": {"ada": {"uid": "100000000000000000007"}, "demo": {"uid": "100000000000000000001"}},
      "users": {
        "100000000000000000001": {"profile": {"email": "demo@loomvale.test", "username": "demo"},
          "friends": {"100000000000000000007": {"username": "ada", "email": "ada@loomvale.test"}}},
        "100000000000000000007": {"profile": {"email": "ada@loomvale.test", "username": "ada"},
          "friends": {"100000000000000000001": {"username": "demo", "email": "demo@loomvale.test"}}}},
      "backend": {"owners": {"ada_loomvale_test": {"drive": true, "photos": false, "uid": "100000000000000000007"}}}
    })").toObject();
}

// The notice Ada's program sends when she tags the user at the park show,
// linking her archive.
NotificationEntry tagFromAda(const QString &id)
{
    NotificationEntry notice;
    notice.id = id;
    notice.type = NotificationType::friendTagged;
    notice.recipientUid = kUserUid;
    notice.message = QStringLiteral("@ada tagged you at Park Show");
    notice.metadata = QHash<QString, QString>{
        {QStringLiteral("eventName"), QStringLiteral("Park Show @ Prospect Park")},
        {QStringLiteral("eventVenue"), QStringLiteral("Prospect Park")},
        {QStringLiteral("eventLat"), QStringLiteral("40.6602")},
        {QStringLiteral("eventLon"), QStringLiteral("-73.969")},
        {QStringLiteral("eventRadius"), QStringLiteral("1")},
        {QStringLiteral("eventDate"), QStringLiteral("2024-06-07T16:00:00Z")},
        {QStringLiteral("linkedArchiveCodes"), QStringLiteral("TAVR-GIGS-4242")},
    };
    notice.createdAt = QStringLiteral("2024-06-08T09:00:00Z");
    return notice;
}

} // namespace

class TagAndBlockRoad : public RootFixture {
protected:
    // The inbox notice with that id as it stands in the stand-in.
    static QJsonValue storedNotice(const QString &id)
    {
        return cloud->databaseAt(QStringLiteral("notification_ledger/") + kUserUid + u'/' + id);
    }
};

TEST_F(TagAndBlockRoad, AFriendsTagIsAnsweredWithPhotosInHerDriveAndAfterABlockHerNoticesAreRefused)
{
    cloud->seed(taggingDatabase());
    defaults.defaults().setString(TermsGate::termsKey(kUserUid), config.termsVersion);
    TempDir pictures;
    pictures.writeFile(QStringLiteral("stage.jpg"), WindowSteps::photoTaken("2024:06:07 20:10:00", kHallLat, kHallLon));
    pictures.writeFile(QStringLiteral("crowd.jpg"),
                       WindowSteps::photoTaken("2024:06:07 21:40:00", kHallLat + 0.002, kHallLon));
    pictures.writeFile(QStringLiteral("next-day.jpg"), WindowSteps::photoTaken("2024:06:09 13:00:00", kHallLat, kHallLon));
    defaults.defaults().setString(PictureLibrary::folderKey, pictures.path());

    LVAppRoot &r = makeRoot();
    MainWindow window;
    window.setCentralWidget(new MacShell(r.shellServices()));
    window.show();
    ASSERT_TRUE(startSignedIn());

    // Ada tags the user at her show.
    UserElsewhere ada(*cloud, clock, kAdaUid, kAdaEmail);
    const QString tagId = QStringLiteral("8A1F2C3D-0000-4000-8000-00000000A001");
    runTask(ada.ledger.send(tagFromAda(tagId)));
    ASSERT_EQ(storedNotice(tagId)[u"type"].toString(), u"friend_tagged");

    // The notice shows in the inbox; a click opens its response.
    r.sheets().run(QStringLiteral("notifications"));
    NotificationsView *inbox = nullptr;
    QListView *notices = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        inbox = WindowSteps::shownView<NotificationsView>();
        notices = inbox ? inbox->findChild<QListView *>(QStringLiteral("noticeList")) : nullptr;
        return notices && notices->isVisible() && notices->model()->rowCount() == 1;
    }));
    const QModelIndex row = notices->model()->index(0, 0);
    EXPECT_EQ(row.data(NotificationListModel::IdRole).toString(), tagId);
    QTest::mouseClick(notices->viewport(), Qt::LeftButton, {}, notices->visualRect(row).center());
    TagResponseView *response = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (response = WindowSteps::shownView<TagResponseView>()) != nullptr; }));

    // Her archive is offered under its record's name; the scan finds the two photos of that day.
    const QString archiveRow = QStringLiteral("tagDestination_TAVR-GIGS-4242");
    ASSERT_TRUE(waitUntil([&] {
        const auto &rows = response->controller().destinations();
        return rows.size() == 1 && rows.first().name == u"Ada's Gigs";
    }));
    // "Create My Own Archive" opens the create form over the response, prefilled with the show.
    ASSERT_TRUE(WindowSteps::click(*response, QStringLiteral("tagCreateOwn")));
    CreateArchiveView *create = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (create = WindowSteps::shownView<CreateArchiveView>()) != nullptr; }));
    EXPECT_EQ(create->window()->parentWidget()->window(), response->window());
    EXPECT_EQ(create->controller().state().archiveName, u"My Park Show @ Prospect Park Archive");
    EXPECT_NE(WindowSteps::find<QWidget>(*create, QStringLiteral("createPrefillEvent")), nullptr);
    qobject_cast<QDialog *>(create->window())->reject();
    ASSERT_TRUE(waitUntil([&] { return WindowSteps::shownView<CreateArchiveView>() == nullptr; }));

    ASSERT_TRUE(WindowSteps::click(*response, archiveRow));
    ASSERT_TRUE(WindowSteps::click(*response, QStringLiteral("tagScan")));
    ASSERT_TRUE(waitUntil([&] { return response->controller().phase() == TagResponseText::Phase::review; }));
    EXPECT_EQ(response->controller().scanner().matchedPhotos().size(), 2);

    // "Upload to All" joins her archive and sends the photos into her Drive folder.
    ASSERT_TRUE(WindowSteps::click(*response, QStringLiteral("tagUpload")));
    ASSERT_TRUE(waitUntil([&] { return response->controller().phase() == TagResponseText::Phase::done; }));
    EXPECT_FALSE(response->controller().errorMessage())
        << response->controller().errorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(response->controller().uploadedCount(), 2);
    QHash<QString, QJsonObject> driveById;
    for (const QJsonValue &file : cloud->driveFiles())
        driveById.insert(file[u"id"].toString(), file.toObject());
    QStringList inAdasFolder;
    for (const QJsonObject &file : std::as_const(driveById)) {
        const QJsonObject eventFolder = driveById.value(file[u"parents"][0].toString());
        if (file[u"name"].toString().endsWith(u".jpg") && eventFolder[u"parents"][0].toString() == u"ada-gigs-folder") {
            inAdasFolder.append(file[u"name"].toString());
            EXPECT_EQ(file[u"ownerUid"].toString(), kAdaUid);
        }
    }
    EXPECT_EQ(inAdasFolder.size(), 2) << inAdasFolder.join(u',').toStdString();
    ASSERT_TRUE(waitUntil([&] { return storedNotice(tagId)[u"status"].toString() == u"actioned"; }));
    ASSERT_TRUE(WindowSteps::click(*response, QStringLiteral("tagDoneButton")));
    ASSERT_TRUE(waitUntil([&] { return WindowSteps::shownView<TagResponseView>() == nullptr; }));
    ASSERT_TRUE(WindowSteps::click(*inbox, QStringLiteral("notificationsDone")));
    ASSERT_TRUE(waitUntil([&] { return WindowSteps::shownView<NotificationsView>() == nullptr; }));

    // The user blocks Ada from her row's context menu, opened by a right click.
    r.sheets().run(QStringLiteral("friends"));
    FriendsView *friends = nullptr;
    QListView *friendList = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        friends = WindowSteps::shownView<FriendsView>();
        friendList = friends ? friends->findChild<QListView *>(QStringLiteral("friendsList")) : nullptr;
        return friendList && friendList->isVisible() && friendList->model()->rowCount() == 1;
    }));
    const QPoint adaRow = friendList->visualRect(friendList->model()->index(0, 0)).center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, adaRow, friendList->viewport()->mapToGlobal(adaRow));
    QApplication::sendEvent(friendList->viewport(), &rightClick);
    const std::optional<QString> blockWords = WindowSteps::blockFromOpenMenu(*friends);
    ASSERT_TRUE(blockWords);
    EXPECT_EQ(*blockWords, u"Block @ada");
    ASSERT_TRUE(waitUntil([&] { return r.blocks().blocked().contains(kAdaUid); }));
    // Her friend entry goes at once; the friendship ended on the backend too.
    ASSERT_TRUE(waitUntil([&] { return friendList->model()->rowCount() == 0; }));
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("users/") + kUserUid + QStringLiteral("/friends/") + kAdaUid).isNull());

    // Her next notice is refused by the stand-in and never reaches the inbox.
    const QString laterId = QStringLiteral("8A1F2C3D-0000-4000-8000-00000000A002");
    runTask(ada.ledger.send(tagFromAda(laterId)));
    EXPECT_TRUE(storedNotice(laterId).isNull());
    // And her earlier notice is hidden from the inbox at once.
    runTask(r.ledger().check());
    for (const NotificationEntry &entry : r.ledger().recentNotifications())
        EXPECT_NE(entry.senderUid(), kAdaUid) << entry.id.toStdString();
}
