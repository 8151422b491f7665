// The tour import's flow on its controller (loading, choosing, the import
// and a sign-out during it) against the stand-in cloud, its rules as tables,
// and the sheet's widgets for a file dropped on it.
#include "account/telemetry.h"
#include "invites/firebase_invite_service.h"
#include "invites/place_search.h"
#include "model/app_calendar.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "platform/app_config.h"
#include "platform/clock.h"
#include "platform/database_client.h"
#include "platform/host_request_pacer.h"
#include "platform/http_client.h"
#include "screens/tour_import/tour_import_view.h"
#include "support/dev_cloud_test.h"
#include "support/run_task.h"
#include "support/test_account_session.h"
#include "support/test_paths.h"
#include "tour_import/tour_file_limits.h"
#include "tour_import/venue_resolver.h"

#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Phase = TourImportController::Phase;

// The time is in the app calendar's zone and not the computer's, so expected days don't depend on
// where the test runs.
QDateTime screenDay(int y, int m, int d, int h = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), appCalendar().timeZone);
}

// Builds the services an import works with over one isolated store, with a signed-in user, one
// archive the user owns and one only joined. Tests make a controller or a view from them and look
// at its phase, then at the event store, to see whether shows were saved.
class TourImportScreenTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        session.signIn(QStringLiteral("uid-1"), QStringLiteral("owner@example.com"), QStringLiteral("token"));
        owned.id = QUuid::createUuid();
        owned.name = QStringLiteral("Spring Tour");
        // Only this archive is marked as owned; the joined one keeps the default, which is what
        // the test of the archive choice relies on.
        owned.isOwner = true;
        joined.id = QUuid::createUuid();
        joined.name = QStringLiteral("Someone Else's");
        archives.setMyArchives({owned});
        archives.setJoinedArchives({joined});
    }

    static AppConfig screenConfig()
    {
        AppConfig settings;
        settings.nominatimUrl = cloud->nominatimUrl();
        settings.version = QStringLiteral("1.0");
        settings.contactEmail = QStringLiteral("dev@loomvale.test");
        return settings;
    }

    // Everything made from these shares the fixture's session and event store. That is how signing
    // out in a test reaches a running import, and how the saved shows can be read back.
    TourImportServices services() { return {events, places, venueCache, telemetry, session}; }
    std::unique_ptr<TourImportController> controller(TourImportSetup setup)
    {
        return std::make_unique<TourImportController>(services(), std::move(setup));
    }

    // The order matters, since later members are built from earlier ones: the database from http,
    // the invites from the database, the archives from the store and the invites.
    IsolatedDefaults store;
    HttpClient http;
    DatabaseClient database{http, cloud->databaseUrl()};
    FirebaseInviteService invites{database};
    ArchiveManager archives{store.defaults(), invites};
    EventStore events{store.defaults()};
    // One millisecond between requests keeps the look-ups from slowing the tests.
    HostRequestPacer pacer{1ms};
    PlaceSearch places{http, screenConfig(), pacer};
    VenueLookupCache venueCache;
    TestAccountSession session;
    Telemetry telemetry{database, QStringLiteral("41"), QStringLiteral("1.0"), SystemClock::instance()};
    Archive owned;
    Archive joined;
};

} // namespace

TEST_F(TourImportScreenTest, LoadingKeepsShowsFrom2010NewestFirst)
{
    auto screen = controller({&archives, std::nullopt, {}});
    // The second and third events sit on either side of the cutoff: the last second of 2009 is
    // skipped, the first of 2010 is kept. "Second" and "Third" start at the same moment and keep
    // the file's order.
    screen->loadBytes("BEGIN:VCALENDAR\n"
                      "BEGIN:VEVENT\nDTSTART:20191001T200000\nLOCATION:Second\nEND:VEVENT\n"
                      "BEGIN:VEVENT\nDTSTART:20091231T235959\nLOCATION:Too Early\nEND:VEVENT\n"
                      "BEGIN:VEVENT\nDTSTART:20100101T000000\nLOCATION:Earliest\nEND:VEVENT\n"
                      "BEGIN:VEVENT\nDTSTART:20191001T200000\nLOCATION:Third\nEND:VEVENT\n"
                      "BEGIN:VEVENT\nDTSTART:20200101T020000Z\nLOCATION:First\nEND:VEVENT\n",
                      QStringLiteral("tour.txt"));
    ASSERT_EQ(screen->phase(), Phase::preview);
    EXPECT_EQ(screen->skippedBeforeCutoff(), 1);
    QStringList venues;
    for (const TourImportRow &row : screen->rows())
        venues.append(row.venue);
    EXPECT_EQ(venues, (QStringList{"First", "Second", "Third", "Earliest"}));
    const QList<TourImportText::YearGroup> groups = TourImportText::yearGroups(screen->rows());
    ASSERT_EQ(groups.size(), 2) << "02:00 UTC on 1 January 2020 is still 2019 in New York";
    // A group holds its year and the positions of its rows in the sorted list. "First" starts at
    // 21:00 on 31 December 2019 in New York, so it joins the two October shows.
    EXPECT_EQ(groups.at(0), (TourImportText::YearGroup{2019, {0, 1, 2}}));
    EXPECT_EQ(groups.at(1), (TourImportText::YearGroup{2010, {3}}));
}

TEST_F(TourImportScreenTest, FilesThatGiveNoShowsSaySo)
{
    TempDir folder;
    // One byte over the limit, the smallest file that is refused for its size.
    const QString big = folder.writeFile(QStringLiteral("big.csv"), QByteArray(TourFileLimits::maxFileBytes + 1, 'a'));
    // A case gives either bytes or a path. "May 2024" has no day, so its row isn't read and none
    // are left; the file without a Date column gets a message of its own.
    struct Case {
        QByteArray bytes;
        QString path; // read from disk when set
        QString message;
    } cases[] = {
        {"Date,Venue\n2009-05-01,Old\n2008-05-01,Older\n", {},
         QStringLiteral("All 2 shows in that file are from before 2010 \u2014 nothing to import.")},
        {"Date,Venue\nMay 2024,Hall\n", {}, TourImportText::noRowsText},
        {"Venue\nHall\n", {}, QStringLiteral("Couldn't find a Date column. Expected header columns: Date, Venue, City.")},
        {{}, big, TourFileLimits::tooLargeText},
        {{}, folder.filePath(QStringLiteral("missing.csv")), QStringLiteral("Couldn't read that file. Make sure it's a .csv or .ics file.")},
    };
    for (const Case &c : cases) {
        auto screen = controller({});
        if (c.path.isEmpty())
            screen->loadBytes(c.bytes, QStringLiteral("tour.csv"));
        else
            screen->loadFile(c.path);
        // A failed load stays on the first phase, where another file can be picked.
        EXPECT_EQ(screen->phase(), Phase::pickFile);
        EXPECT_EQ(screen->parseError(), c.message);
        screen->clearError();
        EXPECT_FALSE(screen->parseError());
    }
}

TEST_F(TourImportScreenTest, TogglesAndTheirWords)
{
    auto screen = controller({});
    screen->loadBytes("Date,Venue\n2019-05-01,A\n2019-05-02,B\n2017-01-01,C\n", QStringLiteral("t.csv"));
    // Positions in the sorted list, not in the file: newest first puts B at 0, A at 1 and C at 2.
    const QList<int> year2019{0, 1};
    EXPECT_EQ(TourImportText::importButtonText(screen->includedCount()), u"Import 3 Shows");
    // All of 2019 is included, so the toggle takes both shows out and leaves C.
    screen->toggleYear(year2019);
    EXPECT_EQ(screen->includedCount(), 1);
    // Row 0 comes back alone, which leaves 2019 partly included for the next toggle.
    screen->toggleRow(0);
    screen->toggleYear(year2019);
    EXPECT_EQ(screen->includedCount(), 3) << "a year partly included is included whole";
    screen->toggleYear(year2019);
    // With 2019 out again, C was the last show included, so the button asks for a choice instead
    // of giving a number.
    screen->toggleRow(2);
    EXPECT_EQ(TourImportText::importButtonText(screen->includedCount()), u"Select shows to import");
    runTask(screen->runImport());
    EXPECT_EQ(screen->phase(), Phase::preview) << "nothing to import does nothing";

    TourImportRow row;
    row.date = screenDay(2016, 3, 5);
    row.city = QStringLiteral("Kansas City, MO");
    EXPECT_EQ(TourImportText::summaryRowText(row), u"\u2022 Kansas City, MO \u2014 Mar 5, 2016");
    EXPECT_EQ(TourImportText::rowDetailText(row), u"Mar 5 \u00B7 Kansas City, MO");
    EXPECT_EQ(TourImportText::venueText(row), u"(no venue)");
    // New York is five hours behind UTC on this date, so 02:00 on the 6th is 21:00 on the 5th.
    row.date = QDateTime(QDate(2016, 3, 6), QTime(2, 0), QTimeZone::utc());
    EXPECT_EQ(TourImportText::rowDetailText(row), u"Mar 5 \u00B7 Kansas City, MO") << "the day in New York";

    // The month is named in the computer's language.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The name is taken from Qt rather than written out, as its short form depends on Qt's locale
    // data.
    const QString germanMonth = QLocale().monthName(3, QLocale::ShortFormat);
    EXPECT_EQ(TourImportText::rowDetailText(row), germanMonth + QStringLiteral(" 5 \u00B7 Kansas City, MO"));
    EXPECT_EQ(TourImportText::summaryRowText(row), QStringLiteral("\u2022 Kansas City, MO \u2014 ") + germanMonth + QStringLiteral(" 5, 2016"));
    QLocale::setDefault(before);
    // If the German name were "Mar" as well, the two checks above would prove nothing.
    EXPECT_NE(germanMonth, u"Mar");
}

TEST_F(TourImportScreenTest, TheArchiveChoiceDependsOnTheOpener)
{
    struct Case {
        const char *opener;
        TourImportSetup setup;
        int choices;
        // An opener that fixes the archive has it selected and offers no choice. The main screen
        // offers one of the fixture's two archives, with none selected beforehand. Without an
        // archive manager there is nothing to choose from.
        std::optional<QUuid> selected;
    } cases[] = {
        {"archive detail", {&archives, owned, {}}, 0, owned.id},
        {"create form", {nullptr, std::nullopt, [](const QList<ConcertShow> &) {}}, 0, std::nullopt},
        {"main screen", {&archives, std::nullopt, {}}, 1, std::nullopt},
        {"no archive manager", {nullptr, std::nullopt, {}}, 0, std::nullopt},
    };
    for (Case &c : cases) {
        auto screen = controller(c.setup);
        EXPECT_EQ(screen->archiveChoices().size(), c.choices) << c.opener;
        EXPECT_EQ(screen->selectedArchiveId(), c.selected) << c.opener;
    }
}

TEST_F(TourImportScreenTest, ImportSavesTheShowsAndHandsThemBack)
{
    // Declared before the controller, whose callback writes to it, so it is destroyed after the
    // controller.
    QList<ConcertShow> handed;
    auto screen = controller({nullptr, std::nullopt, [&](const QList<ConcertShow> &shows) { handed = shows; }});
    // The first row brings its own coordinates. The second has a date but neither venue, city nor
    // position, so it ends up among the failed rows.
    screen->loadBytes("Date,Venue,City,Lat,Lng\n2019-05-01,Own Hall,Town,40.1,-73.9\n2019-05-02,,,,\n",
                      QStringLiteral("t.csv"));
    runTask(screen->runImport());
    ASSERT_EQ(screen->phase(), Phase::summary);
    EXPECT_FALSE(screen->stoppedBySignOut());
    EXPECT_EQ(screen->outcome().created.size(), 1);
    EXPECT_EQ(screen->outcome().failedRows.size(), 1);
    EXPECT_EQ(handed.size(), 1);
    // The list handed back equals what the store holds, so the opener gets the shows as they were
    // saved.
    EXPECT_EQ(events.shows(), handed);
    // Progress reaches the end although one row failed.
    EXPECT_DOUBLE_EQ(screen->resolveProgress(), 1.0);
}

TEST_F(TourImportScreenTest, SigningOutStopsTheImportBeforeAnythingIsSaved)
{
    auto screen = controller({&archives, std::nullopt, {}});
    // With no coordinates in the file the venue must be looked up, which gives the import a point
    // to wait at and the test a moment to sign out.
    screen->loadBytes("Date,Venue,City\n2019-05-01,Blue Room,Kansas City\n", QStringLiteral("t.csv"));
    bool finished = false;
    // The import is started without waiting for it, as runTask would do. It runs up to its first
    // wait at once, so the phase and status below can be checked straight away.
    QCoro::connect(screen->runImport(), screen.get(), [&] { finished = true; });
    EXPECT_EQ(screen->phase(), Phase::resolving);
    EXPECT_EQ(screen->resolveStatus(), u"1 of 1: Blue Room");
    // The event loop hasn't run since the start, so the sign-out comes before an answer to the
    // look-up can be handled.
    session.signOut();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }));
    EXPECT_EQ(screen->phase(), Phase::summary);
    EXPECT_TRUE(screen->stoppedBySignOut());
    EXPECT_TRUE(events.shows().isEmpty());
}

TEST_F(TourImportScreenTest, AFileDroppedOnTheSheetIsRead)
{
    TempDir folder;
    const QString path = folder.writeFile(QStringLiteral("tour.csv"), "Date,Venue\n2019-05-01,Hall\n2019-05-02,Club\n");
    TourImportView view(services(), {});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // Qt sends a drop only to a widget that accepted the drag when it entered, so both events are
    // sent and the first must be accepted.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &drop);
    // The file is read within the drop event itself; no waiting is needed before this check.
    EXPECT_EQ(view.controller().phase(), Phase::preview);
    auto *import = view.findChild<QPushButton *>(QStringLiteral("tourImportButton"));
    ASSERT_TRUE(import);
    EXPECT_EQ(import->text(), u"Import 2 Shows");
    // As the default button of a dialog it also answers to Return.
    EXPECT_TRUE(import->isDefault());
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("tourFound"))->text(), u"2 shows found");
}

// Above 200 venues to look up the user is asked first; cancelling leaves the
// preview as it was. At 200 the look-ups start at once.
TEST_F(TourImportScreenTest, ManyVenuesAreLocatedOnlyOnceConfirmed)
{
    QByteArray csv = "Date,Venue,City\n";
    // Counting from 0 up to and including the limit gives one venue too many, 201 for a limit of
    // 200. The number in the name makes each venue different, so each needs its own look-up.
    for (int i = 0; i <= TourImportText::confirmLookUpsAbove; ++i)
        csv += "2019-05-01,Hall " + QByteArray::number(i) + ",Town\n";
    TourImportView view(services(), {});
    view.show();
    view.controller().loadBytes(csv, QStringLiteral("t.csv"));
    ASSERT_EQ(view.controller().lookUpsNeeded(), TourImportText::confirmLookUpsAbove + 1);
    view.startImport();
    // startImport returns while the question is still open, so the test can find the box in the
    // window and press its button.
    auto *question = view.window()->findChild<QMessageBox *>(QStringLiteral("tourConfirmLookUps"));
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(), TourImportText::confirmText(TourImportText::confirmLookUpsAbove + 1));
    question->button(QMessageBox::Cancel)->click();
    EXPECT_EQ(view.controller().phase(), Phase::preview);

    // Leaving out one row brings the look-ups from 201 down to 200, which is no longer above the
    // limit.
    view.controller().toggleRow(0);
    view.startImport();
    EXPECT_EQ(view.controller().phase(), Phase::resolving) << "200 venues start without a question";
    // Signing out ends the import early, so the test needn't sit through 200 look-ups. The wait
    // that follows lets it reach the summary before the view is destroyed.
    session.signOut();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.controller().phase() == Phase::summary; }));
    EXPECT_TRUE(events.shows().isEmpty());
}
