// The contribution screen against the stand-in cloud and a picture folder
// made in the test: the joined races' events are chosen by default, one scan
// finds the matches of two races, the results group them by race, and the
// completion records the search and offers the races to the phone. A change
// of session before the scanner starts stops the run; the screen's
// keep-awake hold lasts from the request to the end of the scan.
#include "account/phone_setup.h"
#include "account/telemetry.h"
#include "invites/firebase_invite_service.h"
#include "kit/fill_button.h"
#include "kit/others_text.h"
#include "media/thumbnail_loader.h"
#include "model/archive_manager.h"
#include "model/upload_history.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "platform/picture_library.h"
#include "screens/multi_race/multi_contribute_controller.h"
#include "screens/multi_race/match_tile_grid.h"
#include "screens/multi_race/match_tile_model.h"
#include "screens/multi_race/multi_contribute_view.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/manual_clock.h"
#include "support/media_fixtures.h"
#include "support/test_account_session.h"
#include "support/test_paths.h"

#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Prospect Park and a lake, where two of the three races took place.
constexpr double kParkLat = 40.6602;
constexpr double kParkLon = -73.969;
constexpr double kLakeLat = 40.7812;
constexpr double kLakeLon = -73.9665;

// Writes through a pointer to the fixture's bool, so a test can still read the hold after the
// object itself has been moved into UIApplication. The bool must outlive it. It is a flag, not a
// count: one release clears it however many acquires came before.
class AwakeFlag final : public SleepInhibitor {
public:
    explicit AwakeFlag(bool *held) : m_held(held) {}
    void acquire(const QString &) override { *m_held = true; }
    void release() override { *m_held = false; }

private:
    bool *m_held;
};

// Makes a picture whose EXIF tags say when and where it was taken; these two facts are what the
// tests vary. The time has to be in EXIF form, with colons in the date, such as 2024:06:07
// 09:10:00.
QByteArray takenAt(const char *when, double lat, double lon)
{
    MediaFixtures::ExifTags tags{{"Exif.Photo.DateTimeOriginal", when}};
    tags.append(MediaFixtures::gpsTags(lat, lon));
    return MediaFixtures::withExif(MediaFixtures::tinyJpeg(), tags);
}

// Returns one "code": {...} member, not a whole JSON document; SetUp joins three of them inside
// the invites object. The name is used three times, for the archive, its event and the venue.
QString raceRecord(const char *code, const char *name, const char *eventId, const char *date, double lat, double lon)
{
    // The four strings go in with one arg call, which fills %1 to %4 together, and the coordinates
    // then take %5 and %6. By default arg writes a double with six significant digits, enough for
    // the coordinates used here.
    return QStringLiteral(R"("%1": {"code": "%1", "archiveName": "%2", "ownerEmail": "owner@example.com",
        "driveFolderId": "%1-folder", "contributorPermission": "Upload Only", "createdAt": "2024-05-01T12:00:00Z",
        "category": "sports", "events": [{"id": "%3", "name": "%2 day", "venue": "%2 venue", "latitude": %5,
        "longitude": %6, "radiusKm": 1, "dateISO": "%4", "allTime": false, "isEnabled": true}]})")
        .arg(QString::fromLatin1(code), QString::fromLatin1(name), QString::fromLatin1(eventId),
             QString::fromLatin1(date))
        .arg(lat)
        .arg(lon);
}

// These ids repeat the literals seeded in SetUp and must change together with them, or the lookups
// by event in the tests find nothing.
const QString kParkEvent = QStringLiteral("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01");
const QString kLakeEvent = QStringLiteral("7F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01");
const QString kHillEvent = QStringLiteral("8F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01");

class MultiContributeTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        // The session is asked whenever a token is wanted, so a later signIn changes the user the
        // database speaks for. Without a token the provider gives an empty string.
        database.setAccessTokenProvider([this]() -> QCoro::Task<QString> {
            co_return (co_await session.validAccessToken()).value_or(QString());
        });
        // Has to come before the invites are looked up below, so that those requests already carry
        // this user's token.
        signIn(QStringLiteral("uid-fan"), QStringLiteral("fan@example.com"));
        // The hill race has the park's coordinates and differs from the park race by its date, 1
        // August. It shows that being at the right place is not enough for a match.
        cloud->seed(json(QStringLiteral("{\"invites\": {%1, %2, %3}}")
                             .arg(raceRecord("TAVR-PARK-1001", "Park Run", "6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01",
                                             "2024-06-07T16:00:00Z", kParkLat, kParkLon),
                                  raceRecord("TAVR-LAKE-2002", "Lake Swim", "7F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01",
                                             "2024-07-01T16:00:00Z", kLakeLat, kLakeLon),
                                  raceRecord("TAVR-HILL-3003", "Hill Climb", "8F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01",
                                             "2024-08-01T16:00:00Z", kParkLat, kParkLon))
                             .toUtf8()));
        // Adding the races in this order fixes the indexes the tests rely on: 0 is the park, 1 the
        // lake, 2 the hill. Each lookup is waited for before the next begins.
        for (const char *code : {"TAVR-PARK-1001", "TAVR-LAKE-2002", "TAVR-HILL-3003"})
            archiveIds.append(archives.addJoinedArchive(QCoro::waitFor(invites.lookupInvite(QString::fromLatin1(code)))).id);
        pictures.writeFile(QStringLiteral("start.jpg"), takenAt("2024:06:07 09:10:00", kParkLat, kParkLon));
        // 0.002 degrees of latitude is about 220 metres, well inside the event's radius of 1 km,
        // so this picture still counts as taken at the park.
        pictures.writeFile(QStringLiteral("finish.jpg"), takenAt("2024:06:07 11:40:00", kParkLat + 0.002, kParkLon));
        pictures.writeFile(QStringLiteral("swim.jpg"), takenAt("2024:07:01 08:30:00", kLakeLat, kLakeLon));
        // The right place on the wrong day: 21 June lies between the park race of 7 June and the
        // hill race of 1 August, so it must match neither.
        pictures.writeFile(QStringLiteral("picnic.jpg"), takenAt("2024:06:21 13:00:00", kParkLat, kParkLon));
        cloud->clearRequests();
    }
    // Lets requests still under way finish, for up to 10 seconds, before the fixture's members
    // that made them are destroyed.
    void TearDown() override { EXPECT_TRUE(QTest::qWaitFor([&] { return http.requestsUnderWay() == 0; }, 10000)); }

    void signIn(const QString &uid, const QString &email)
    {
        session.signIn(uid, email, cloud->mintToken(uid, email));
    }

    // The values are matched to the struct's fields by position, so this list must keep the order
    // of the declaration.
    MultiContributeServices services()
    {
        return {archives, invites, history, telemetry, session, phone, application, clock};
    }

    // Keeps the library's own access and reading parts, pointed at the temporary folder, and puts
    // in the fixture's application and clock. That is how the scanner's keep-awake hold reaches
    // the awake flag. The second folder keeps the scanner's memory apart from the pictures.
    PhotoScanner::Dependencies scannerDependencies()
    {
        PhotoScanner::Dependencies dependencies =
            PhotoScanner::libraryDependencies(PictureLibrary(pictures.path()), memory.path());
        return {dependencies.access, dependencies.readLibrary, application, clock};
    }

    // Runs the event loop until the condition holds or 20 seconds pass, and returns whether it
    // held. Conditions are evaluated repeatedly, so they should only read state.
    static bool waitFor(const std::function<bool()> &done) { return QTest::qWaitFor(done, 20000); }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse, and later ones are made from earlier ones. The database needs http, the invites
    // need the database and the clock, and the archives need the invites.
    HttpClient http;
    // The cloud is used here while the fixture is being constructed, so it must exist before SetUp
    // runs.
    DatabaseClient database{http, cloud->databaseUrl()};
    TestAccountSession session;
    IsolatedDefaults local;
    ManualClock clock;
    FirebaseInviteService invites{database, clock};
    ArchiveManager archives{local.defaults(), invites};
    UploadHistory history{local.defaults()};
    Telemetry telemetry{database, QStringLiteral("41"), QStringLiteral("2.3"), clock};
    PhoneSetup phone{http, cloud->functionsUrl(), session};
    // Declared before application, which is built with its address.
    bool awake = false;
    UIApplication application{std::make_unique<AwakeFlag>(&awake)};
    TempDir pictures;
    TempDir memory;
    QList<QUuid> archiveIds;
};

} // namespace

TEST_F(MultiContributeTest, OneScanFindsTheMatchesOfTwoRacesAndOffersTheRacesToThePhone)
{
    // With true as the fourth argument, start() leads on to the scan by itself; the tests that
    // pass false begin it with a call or a click.
    MultiContributeController controller(services(), archiveIds, 1, true, scannerDependencies());
    controller.start();
    // Checked without waiting: the choice is in place when start() returns. The three races have
    // one event each, and all are chosen.
    EXPECT_EQ(controller.selectedEventIds().size(), 3);
    // The schedule check ends and the scan starts by itself, holding the machine awake.
    ASSERT_TRUE(waitFor([&] { return controller.phase() == MultiContributeText::Phase::results; }));
    EXPECT_TRUE(controller.scheduleChecked());
    EXPECT_FALSE(controller.holdsKeepAwake());
    EXPECT_FALSE(awake);

    PhotoScanner &scanner = controller.scanner();
    const QHash<QUuid, QList<MatchedPhoto>> groups = scanner.showMatches();
    // The two are start.jpg and finish.jpg; picnic.jpg was taken at the same place but belongs to
    // no group.
    EXPECT_EQ(groups.value(QUuid::fromString(kParkEvent)).size(), 2);
    EXPECT_EQ(groups.value(QUuid::fromString(kLakeEvent)).size(), 1);
    EXPECT_FALSE(groups.contains(QUuid::fromString(kHillEvent)));
    const MultiRacePlan plan = controller.plan();
    EXPECT_EQ(plan.archiveIds, archiveIds);
    EXPECT_EQ(MultiContributeText::matchedEventIds(archiveIds[0], plan, groups), QList<QUuid>{QUuid::fromString(kParkEvent)});
    EXPECT_EQ(MultiContributeText::matchedEventIds(archiveIds[1], plan, groups), QList<QUuid>{QUuid::fromString(kLakeEvent)});
    EXPECT_TRUE(MultiContributeText::matchedEventIds(archiveIds[2], plan, groups).isEmpty());
    // The hill race is in the plan too, but without a matched photo it isn't counted, so the title
    // says 2 races and not 3.
    EXPECT_EQ(MultiContributeText::uploadButtonTitle(scanner.selectedPhotos(), plan, controller.archives()),
              u"Upload 3 to 2 races");

    // The search is recorded for every race with a chosen event, and the
    // races are kept with the service for the phone, as the other editions expect.
    for (const QUuid &id : archiveIds)
        EXPECT_TRUE(history.wasScanned(QStringLiteral("2024"), id.toString(QUuid::WithoutBraces)));
    const QString setup = QStringLiteral("scan_setups/uid-fan");
    // The races are sent to the cloud by a request of their own, so the record may arrive after
    // the results are shown and has to be waited for.
    ASSERT_TRUE(waitFor([&] { return cloud->databaseAt(setup).isObject(); }));
    EXPECT_EQ(cloud->databaseAt(setup)[u"codes"].toArray(),
              QJsonArray({QStringLiteral("TAVR-PARK-1001"), QStringLiteral("TAVR-LAKE-2002"),
                          QStringLiteral("TAVR-HILL-3003")}));
    EXPECT_EQ(cloud->databaseAt(setup)[u"scannedOn"].toString(), u"ios");

    // Back to the choice: the results go, the choice stays.
    controller.resetToPickEvents();
    EXPECT_TRUE(scanner.matchedPhotos().isEmpty());
    EXPECT_EQ(controller.selectedEventIds().size(), 3);
}

TEST_F(MultiContributeTest, ASessionChangeBeforeTheScannerStartsStopsTheRun)
{
    MultiContributeController controller(services(), archiveIds, 0, false, scannerDependencies());
    // Makes the choice directly, in place of start(), so that the scan can be asked for at once.
    controller.applyDefaultSelection();
    controller.startScan();
    // The phase and the hold are both set before startScan returns. No event loop has been run
    // here yet, so the sign-in below falls between the request and the scanner's start.
    EXPECT_EQ(controller.phase(), MultiContributeText::Phase::scanning);
    EXPECT_TRUE(awake);
    signIn(QStringLiteral("uid-other"), QStringLiteral("other@example.com"));
    ASSERT_TRUE(waitFor([&] { return controller.phase() == MultiContributeText::Phase::pickEvents; }));
    EXPECT_FALSE(awake);
    // Going back to the choice could also follow a scan that began and ended; the idle state and
    // the empty history show that none did.
    EXPECT_EQ(controller.scanner().scanState(), ScanState::idle());
    EXPECT_TRUE(history.yearSet().isEmpty());
}

TEST_F(MultiContributeTest, TheScreenShowsTheChoiceThenTheResultsByRace)
{
    MultiContributeView view(services(), {}, archiveIds, 1, false, scannerDependencies(), ThumbnailLoader::shared());
    view.resize(900, 800);
    view.show();
    view.controller().start();
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("contributeTitle"))->text(),
              u"You're contributing to 3 races at once");
    // Shown because the view was given a count of 1 for skipped races. isVisible also depends on
    // the parents being shown, hence view.show() earlier.
    EXPECT_TRUE(view.findChild<QLabel *>(QStringLiteral("contributeSkipped"))->isVisible());
    auto *scan = view.findChild<FillButton *>(QStringLiteral("contributeScan"));
    // With automatic start off, the screen stays at the choice once the check is over, and the
    // scan waits for the click.
    ASSERT_TRUE(waitFor([&] { return view.controller().scheduleChecked(); }));
    EXPECT_EQ(scan->text(), u"Scan Photo Library (3 events)");
    scan->click();
    ASSERT_TRUE(waitFor([&] { return view.controller().phase() == MultiContributeText::Phase::results; }));
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("contributeFound"))->text(), u"Found 3 Photos & Videos!");
    const QString park = archiveIds[0].toString(QUuid::WithoutBraces);
    const QString hill = archiveIds[2].toString(QUuid::WithoutBraces);
    EXPECT_NE(view.findChild<QWidget *>(QStringLiteral("contributeGroup_") + park), nullptr);
    // A group's object name ends in its archive id without braces. The hill race has no match, so
    // no widget is made for it at all, rather than an empty one.
    EXPECT_EQ(view.findChild<QWidget *>(QStringLiteral("contributeGroup_") + hill), nullptr);
    auto *upload = view.findChild<FillButton *>(QStringLiteral("contributeUpload"));
    EXPECT_EQ(upload->text(), u"Upload 3 to 2 races");
    // Clearing the lake's one item leaves the park's race alone in the title.
    PhotoScanner &scanner = view.controller().scanner();
    // Deselecting goes through the scanner, not the view, and the button follows without an event
    // loop run: 3 photos less 1 is 2, from one race.
    scanner.setSelected({scanner.showMatches().value(QUuid::fromString(kLakeEvent)).first().id}, false);
    EXPECT_EQ(upload->text(), QStringLiteral("Upload 2 to ") + isolatedText(QStringLiteral("Park Run")));
}

TEST_F(MultiContributeTest, ARescanAddsItsNewMatchWithoutMovingTheGridsCurrentTile)
{
    MultiContributeView view(services(), {}, archiveIds, 1, false, scannerDependencies(), ThumbnailLoader::shared());
    view.resize(900, 800);
    view.show();
    view.controller().start();
    ASSERT_TRUE(waitFor([&] { return view.controller().scheduleChecked(); }));
    view.findChild<FillButton *>(QStringLiteral("contributeScan"))->click();
    ASSERT_TRUE(waitFor([&] { return view.controller().phase() == MultiContributeText::Phase::results; }));
    // Found by its contents: the park is the race with two matches, while the lake has one. A
    // change to the pictures in SetUp that gave another race two would make this choice ambiguous.
    MatchTileGrid *park = nullptr;
    for (MatchTileGrid *grid : view.findChildren<MatchTileGrid *>())
        if (grid->tileModel()->rowCount() == 2)
            park = grid;
    ASSERT_NE(park, nullptr);
    // Row 1 is the later picture, finish.jpg from 11:40, with start.jpg from 09:10 above it.
    // Starting from the last row means that a tile put in between has to push it down.
    park->setCurrentIndex(park->model()->index(1, 0));
    const QString finish = park->currentIndex().data().toString();
    // Watches from before the rescan. A model reset makes a Qt view drop its current index, so the
    // new tile has to arrive as an insertion.
    QSignalSpy resets(park->model(), &QAbstractItemModel::modelReset);

    // 10:30 falls between 09:10 and 11:40, so the new tile belongs at row 1 and finish.jpg moves
    // from row 1 to row 2.
    pictures.writeFile(QStringLiteral("halfway.jpg"), takenAt("2024:06:07 10:30:00", kParkLat, kParkLon));
    view.controller().scanner().startScan();
    ASSERT_TRUE(waitFor([&] { return park->tileModel()->rowCount() == 3; }));
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(park->currentIndex().row(), 2) << "the new match sits between the two earlier ones";
    // The row number alone could point at another picture; comparing the text shows that the same
    // tile is still current.
    EXPECT_EQ(park->currentIndex().data().toString(), finish);
}
