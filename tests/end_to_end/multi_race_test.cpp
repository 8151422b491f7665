// The several-races road through the window, against the stand-in cloud: a
// link with three codes (one of them a retired race) joins the two that take
// photos, one search of the picture folder finds matches for both, and the
// upload sends each match into its own race's Drive folder.
#include "../app/root_fixture.h"

#include "app/mac_shell.h"
#include "app/main_window.h"
#include "platform/picture_library.h"
#include "platform/user_defaults.h"
#include "screens/multi_race/multi_contribute_view.h"
#include "screens/multi_race/multi_race_join_view.h"
#include "send/upload_manager.h"
#include "support/media_fixtures.h"
#include "window_steps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr double raceParkLat = 40.6602;
constexpr double raceParkLon = -73.969;
constexpr double raceLakeLat = 40.7812;
constexpr double raceLakeLon = -73.9665;

// Three races of another owner, whose Drive is connected: two taking
// photos, one retired. The demo user contributes through upload passes.
QJsonObject racesDatabase()
{
    return json(R"({
      "invites": {
        "TAVR-PARK-1001": {"code": "TAVR-PARK-1001", "archiveName": "Park Run", "ownerEmail": "races@loomvale.test",
          "driveFolderId": "park-folder", "contributorPermission": "Upload Only", "createdAt": "2024-05-01T12:00:00Z",
          "category": "sports", "privateUploads": true, "events": [{"id": "6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D11", "name": "Park Run",
          "venue": "Prospect Park", "latitude": 40.6602, "longitude": -73.969, "radiusKm": 1,
          "dateISO": "2024-06-07T16:00:00Z", "allTime": false, "isEnabled": true}]},
        "TAVR-LAKE-2002": {"code": "TAVR-LAKE-2002", "archiveName": "Lake Swim", "ownerEmail": "races@loomvale.test",
          "driveFolderId": "lake-folder", "contributorPermission": "Upload Only", "createdAt": "2024-05-01T12:00:00Z",
          "category": "sports", "privateUploads": true, "events": [{"id": "7F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D11", "name": "Lake Swim",
          "venue": "The Lake", "latitude": 40.7812, "longitude": -73.9665, "radiusKm": 1,
          "dateISO": "2024-07-01T16:00:00Z", "allTime": false, "isEnabled": true}]},
        "TAVR-GONE-3003": {"code": "TAVR-GONE-3003", "archiveName": "Old Relay", "ownerEmail": "races@loomvale.test",
          "driveFolderId": "gone-folder", "contributorPermission": "Upload Only", "createdAt": "2023-01-01T00:00:00Z",
          "status": "retired", "events": []}},
      "users": {"100000000000000000001": {"profile": {"email": "demo@loomvale.test"}}},
      "backend": {"owners": {"races_loomvale_test": {"drive": true, "photos": false, "uid": "100000000000000000009"}}}
    })").toObject();
}

template <typename T>
T *shownAnywhere()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *view = top->findChild<T *>(); view && view->isVisible())
            return view;
    return nullptr;
}

} // namespace

class MultiRaceRoad : public RootFixture {};

TEST_F(MultiRaceRoad, ALinkWithThreeCodesJoinsScansOnceAndSendsEachMatchToItsRace)
{
    cloud->seed(racesDatabase());
    TempDir pictures;
    pictures.writeFile(QStringLiteral("start.jpg"), WindowSteps::photoTaken("2024:06:07 09:10:00", raceParkLat, raceParkLon));
    pictures.writeFile(QStringLiteral("finish.jpg"),
                       WindowSteps::photoTaken("2024:06:07 11:40:00", raceParkLat + 0.002, raceParkLon));
    pictures.writeFile(QStringLiteral("swim.jpg"), WindowSteps::photoTaken("2024:07:01 08:30:00", raceLakeLat, raceLakeLon));
    pictures.writeFile(QStringLiteral("picnic.jpg"), WindowSteps::photoTaken("2024:06:21 13:00:00", raceParkLat, raceParkLon));
    defaults.defaults().setString(PictureLibrary::folderKey, pictures.path());

    LVAppRoot &r = makeRoot();
    MainWindow window;
    window.setCentralWidget(new MacShell(r.shellServices()));
    window.show();
    ASSERT_TRUE(startSignedIn());
    if (r.termsGate().consentShown())
        runTask(r.termsGate().acceptTerms());
    r.openLink(QStringLiteral("loomvale://join/TAVR-PARK-1001?also=TAVR-LAKE-2002,TAVR-GONE-3003"));

    // The join sheet finds the two races taking photos and joins them.
    MultiRaceJoinView *join = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // A new user is first asked for a username; the join waits its turn.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *skip = top->findChild<QAbstractButton *>(QStringLiteral("usernameSkip")); skip && skip->isVisible())
                skip->click();
        join = shownAnywhere<MultiRaceJoinView>();
        return join && !join->controller().isLooking();
    }));
    ASSERT_EQ(join->controller().found().size(), 2);
    EXPECT_EQ(join->controller().skippedCount(), 1);
    ASSERT_TRUE(WindowSteps::click(*join, QStringLiteral("multiJoinButton")));

    // The contribution screen opens and scans the picture folder by itself.
    MultiContributeView *contribute = nullptr;
    // The username sheet may come up meanwhile; the search waits behind it.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *skip = top->findChild<QAbstractButton *>(QStringLiteral("usernameSkip")); skip && skip->isVisible())
                skip->click();
        contribute = shownAnywhere<MultiContributeView>();
        return contribute && contribute->controller().phase() == MultiContributeText::Phase::results;
    }));
    PhotoScanner &scanner = contribute->controller().scanner();
    EXPECT_EQ(scanner.matchedPhotos().size(), 3);
    EXPECT_EQ(scanner.showMatches().size(), 2);

    // One upload sends each match to its race.
    ASSERT_TRUE(WindowSteps::click(*contribute, QStringLiteral("contributeUpload")));
    QWidget *upload = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        upload = WindowSteps::find<QWidget>(*contribute->window(), QStringLiteral("uploadView"));
        if (!upload)
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *view = top->findChild<QWidget *>(QStringLiteral("uploadView")); view && view->isVisible())
                    upload = view;
        return upload && upload->findChild<QWidget *>(QStringLiteral("uploadForm"));
    }));
    auto *start = WindowSteps::find(*upload, QStringLiteral("startUpload"));
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(waitUntil([&] { return start->isEnabled(); }));
    start->click();
    // A trust statement may be asked before the first upload to a race.
    waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *agree = top->findChild<QAbstractButton *>(QStringLiteral("trustAgree")); agree && agree->isVisible()) {
                if (auto *check = top->findChild<QAbstractButton *>(QStringLiteral("trustCheck")))
                    if (!check->isChecked())
                        check->click();
                agree->click();
                return true;
            }
        return WindowSteps::find<QWidget>(*upload, QStringLiteral("uploadCompletion")) != nullptr;
    });
    ASSERT_TRUE(waitUntil([&] { return WindowSteps::find<QWidget>(*upload, QStringLiteral("uploadCompletion")); }))
        << r.uploads().phase().failureText.toStdString();

    // Each race's Drive folder holds its own matches, in an event folder of its own.
    QHash<QString, QJsonObject> driveById;
    for (const QJsonValue &file : cloud->driveFiles())
        driveById.insert(file[u"id"].toString(), file.toObject());
    QHash<QString, int> photosByRace;
    for (const QJsonObject &file : std::as_const(driveById)) {
        if (!file[u"name"].toString().endsWith(u".jpg"))
            continue;
        const QString eventFolder = file[u"parents"][0].toString();
        ++photosByRace[driveById.value(eventFolder)[u"parents"][0].toString()];
    }
    EXPECT_EQ(photosByRace.value(QStringLiteral("park-folder")), 2);
    EXPECT_EQ(photosByRace.value(QStringLiteral("lake-folder")), 1);
    EXPECT_EQ(photosByRace.size(), 2);
}
