// Which event a sent picture goes with, through the window against the
// stand-in: the demo archive's closing show is made an all-time event in the
// same park, so the opening night's photos match both chosen events. Events
// are offered newest first, yet each photo is sent with the earlier opening
// night, into its event folder and manifest, and every manifest record
// carries the photo's great-circle distance from that event's centre, a
// "too far" partial match's included.
#include "../app/root_fixture.h"
#include "window_steps.h"

#include "app/mac_shell.h"
#include "app/main_window.h"
#include "screens/archive_search/mac_archive_controller.h"
#include "screens/archive_search/mac_archive_view.h"
#include "platform/geo_distance.h"
#include "platform/picture_library.h"
#include "search/mac_photo_search.h"

#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using WindowSteps::click;
using WindowSteps::find;

namespace {

// The opening night's centre in Prospect Park, and the closing show's, a
// little north of it.
constexpr double openingLat = 40.6602;
constexpr double openingLon = -73.969;
constexpr double closingLat = 40.6650;
const QString openingId = QStringLiteral("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01");
const QString closingId = QStringLiteral("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D02");

// The demo seed with the closing show moved into the park as an all-time
// event (its date stays in August), and the demo owner allowed original
// quality, so no shrinking stands between the files and their digests.
QJsonObject overlappingEvents()
{
    QFile file(QStringLiteral(LOOMVALE_DEMO_SEED));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject database = json(file.readAll())[u"database"].toObject();
    QJsonObject invites = database[u"invites"].toObject();
    QJsonObject invite = invites[u"TAVR-DEMO-2024"].toObject();
    QJsonArray events = invite[u"events"].toArray();
    for (qsizetype i = 0; i < events.size(); ++i) {
        QJsonObject event = events[i].toObject();
        if (event[u"id"].toString() != closingId)
            continue;
        event.insert(QStringLiteral("venue"), QStringLiteral("Prospect Park Bandshell"));
        event.insert(QStringLiteral("latitude"), closingLat);
        event.insert(QStringLiteral("longitude"), openingLon);
        event.insert(QStringLiteral("radiusKm"), 1.5);
        event.insert(QStringLiteral("allTime"), true);
        events[i] = event;
    }
    invite.insert(QStringLiteral("events"), events);
    invites.insert(QStringLiteral("TAVR-DEMO-2024"), invite);
    database.insert(QStringLiteral("invites"), invites);
    QJsonObject config = database[u"beta_config"].toObject();
    config.insert(QStringLiteral("allowed_owners"),
                  QJsonObject{{QStringLiteral("demo_loomvale_test"), QStringLiteral("demo@loomvale.test")}});
    database.insert(QStringLiteral("beta_config"), config);
    return database;
}

// Kilometres as the manifest states them: three decimals, half away from zero.
double manifestKm(double km)
{
    return std::round(km * 1000) / 1000;
}

} // namespace

class EventChoice : public RootFixture {
protected:
    void SetUp() override
    {
        RootFixture::SetUp();
        cloud->seed(overlappingEvents());
        defaults.defaults().setString(PictureLibrary::folderKey, library.path());
    }

    TempDir library;
};

TEST_F(EventChoice, APhotoInsideTwoChosenEventsIsSentWithTheEarlierAndItsDistance)
{
    struct Photo {
        QString name;
        double lat;
        double lon;
        QByteArray bytes;
    };
    QList<Photo> photos{
        {QStringLiteral("stage.jpg"), openingLat, openingLon, WindowSteps::photoTaken("2024:06:07 19:40:00", openingLat, openingLon)},
        {QStringLiteral("crowd.jpg"), openingLat + 0.002, openingLon - 0.001,
         WindowSteps::photoTaken("2024:06:07 20:05:00", openingLat + 0.002, openingLon - 0.001)},
        // About 2.8 km south: too far for both, nearest to the opening night.
        {QStringLiteral("gate.jpg"), openingLat - 0.025, openingLon,
         WindowSteps::photoTaken("2024:06:07 21:00:00", openingLat - 0.025, openingLon)},
    };
    TempDir folder;
    QHash<QString, const Photo *> photoBySha;
    for (const Photo &photo : photos) {
        folder.writeFile(photo.name, photo.bytes);
        photoBySha.insert(WindowSteps::sha256Of(photo.bytes), &photo);
    }
    pickedFolders = {folder.path()};

    LVAppRoot &r = makeRoot();
    MainWindow window;
    window.setCentralWidget(new MacShell(r.shellServices()));
    window.show();
    runTask(r.start());
    ASSERT_TRUE(click(window, QStringLiteral("signInButton")));
    ASSERT_TRUE(waitUntil([&] { return !r.archives().myArchives().isEmpty(); }));
    ASSERT_TRUE(click(window, QStringLiteral("menuRow_Search this computer")));
    const Archive demo = r.archives().myArchives().first();
    const QString card = QStringLiteral("hubCard_") + demo.id.toString(QUuid::WithoutBraces).toUpper();
    ASSERT_TRUE(waitUntil([&] { return find(window, card); }));
    ASSERT_TRUE(click(window, card));

    // Both events stay picked; the later one is offered first.
    MacArchiveView *screen = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        screen = find<MacArchiveView>(window, QStringLiteral("macArchiveView"));
        return screen && screen->controller().recordChecked();
    }));
    ASSERT_EQ(screen->controller().events().size(), 2);
    EXPECT_EQ(screen->controller().events().first().id, closingId);
    EXPECT_EQ(screen->controller().picked(), (QSet<QString>{openingId, closingId}));

    ASSERT_TRUE(click(window, QStringLiteral("addFolder")));
    ASSERT_TRUE(waitUntil([&] { return find(window, QStringLiteral("folderToggle")); }));
    MacPhotoSearch &search = screen->controller().search();
    ASSERT_TRUE(click(window, QStringLiteral("searchButton")));
    ASSERT_TRUE(waitUntil([&] { return search.phase().kind == SearchPhase::Kind::done; }));

    // Two photos match both events; the far one is a partial match, ticked too.
    EXPECT_EQ(search.matches().size(), 4);
    ASSERT_EQ(search.partials().size(), 1);
    EXPECT_EQ(search.partials().first().partialReason, QStringLiteral("too_far"));
    search.toggleSelection(search.partials().first().id);
    ASSERT_TRUE(waitUntil([&] { return find<QLabel>(window, QStringLiteral("sendBarCount")); }));

    ASSERT_TRUE(click(window, QStringLiteral("sendBarSend")));
    QWidget *upload = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        upload = find<QWidget>(window, QStringLiteral("uploadView"));
        return upload && find<QWidget>(*upload, QStringLiteral("uploadForm"));
    }));
    EXPECT_EQ(find<QLabel>(*upload, QStringLiteral("selectedCount"))->text(), u"3 items selected");
    ASSERT_TRUE(waitUntil([&] {
        const QAbstractButton *original = find(*upload, QStringLiteral("qualityOriginal"));
        return original && original->text() == u"Original";
    }));
    ASSERT_TRUE(click(*upload, QStringLiteral("qualityOriginal")));
    auto *creditName = find<QLineEdit>(*upload, QStringLiteral("creditName"));
    ASSERT_NE(creditName, nullptr);
    QTest::keyClicks(creditName, QStringLiteral("Demo Owner"));
    ASSERT_TRUE(click(*upload, QStringLiteral("startUpload")));
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(*upload, QStringLiteral("uploadCompletion")); }))
        << r.uploads().phase().failureText.toStdString();

    // Every file lies in the opening night's event folder.
    QHash<QString, QJsonObject> driveById;
    for (const QJsonValue &file : cloud->driveFiles())
        driveById.insert(file[u"id"].toString(), file.toObject());
    int sentFiles = 0;
    for (const QJsonObject &file : std::as_const(driveById)) {
        if (!file[u"name"].toString().endsWith(u".jpg"))
            continue;
        ++sentFiles;
        const QString eventFolder = driveById.value(file[u"parents"][0].toString())[u"name"].toString();
        EXPECT_TRUE(eventFolder.startsWith(u"Opening Night @ Prospect Park")) << eventFolder.toStdString();
    }
    EXPECT_EQ(sentFiles, 3);

    // One manifest, for the opening night; each record's distance is the
    // photo's from the opening night's centre.
    const QJsonObject ledger = cloud->databaseAt(QStringLiteral("manifest_ledger/demo-archive-folder")).toObject();
    ASSERT_EQ(ledger.size(), 1);
    const QJsonObject manifest = ledger.begin().value().toObject();
    EXPECT_EQ(manifest[u"eventName"].toString(), u"Opening Night");
    EXPECT_EQ(manifest[u"eventId"].toString(), openingId);
    const QJsonArray records = manifest[u"files"].toArray();
    ASSERT_EQ(records.size(), 3);
    for (const QJsonValue &record : records) {
        const Photo *photo = photoBySha.value(record[u"assetId"].toString().mid(5));
        ASSERT_NE(photo, nullptr);
        SCOPED_TRACE(photo->name.toStdString());
        EXPECT_EQ(record[u"eventName"].toString(), u"Opening Night");
        const double km = GeoDistance::haversineKm(photo->lat, photo->lon, openingLat, openingLon);
        ASSERT_TRUE(record[u"distanceFromVenueKm"].isDouble());
        EXPECT_DOUBLE_EQ(record[u"distanceFromVenueKm"].toDouble(), manifestKm(km));
    }
    EXPECT_GT(manifestKm(GeoDistance::haversineKm(photos[2].lat, photos[2].lon, openingLat, openingLon)), 2.5);
}
