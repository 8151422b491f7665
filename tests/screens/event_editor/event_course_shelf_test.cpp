// The course shelf of the event editor against the stand-in cloud: the panel
// fetches the shelf once and says when it couldn't; a picked course becomes
// the route with its start and finish circles and its held races; and the
// save stores one locked event per race day that isn't stored yet.
#include "invites/race_shelf.h"
#include "model/app_calendar.h"
#include "screens/event_editor/event_area_controller.h"
#include "screens/event_editor/event_course_shelf_view.h"
#include "screens/event_editor/event_course_text.h"
#include "screens/event_editor/event_editor_controller.h"
#include "screens/event_editor/event_editor_fixture.h"
#include "screens/event_editor/event_race_days.h"
#include "support/run_task.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

Archive shelfArchive()
{
    Archive archive;
    archive.id = QUuid::fromString(QStringLiteral("{3D000000-0000-4000-8000-000000000001}"));
    archive.name = QStringLiteral("Marathon Photos");
    archive.ownerEmail = QStringLiteral("olga@loomvale.test");
    archive.isOwner = true;
    return archive;
}

class EventCourseShelfTest : public EditorCloudTest {
protected:
    EventCourseShelfTest()
        : EditorCloudTest(demoDatabase(), {shelfArchive()})
    {
    }

    // The demo seed's database, whose shelf holds the New York courses.
    static QJsonValue demoDatabase()
    {
        // Static because the result is an argument to the base constructor, before this object
        // exists. A failed open is reported with EXPECT, since ASSERT can't be used in a function
        // that returns a value.
        QFile seed(QStringLiteral(LOOMVALE_DEMO_SEED));
        EXPECT_TRUE(seed.open(QIODevice::ReadOnly));
        return json(seed.readAll())[u"database"];
    }

    EventEditorServices services()
    {
        // The services point at the fixture's own shelf, so editors made in one test share it, and
        // an editor must not outlive the fixture.
        EventEditorServices services{events, &archives, places, telemetry, session, config};
        services.raceShelf = &shelf;
        return services;
    }

    // The shelf mode chosen and its shelf fetched.
    static void openShelf(EventEditorController &editor)
    {
        // Choosing the mode starts the fetch, and the wait lets the event loop finish it. A shelf
        // counts as loaded after a failed fetch too, which lets the failure test use this helper.
        // A failed ASSERT here only leaves the helper, not the calling test.
        editor.area().selectAreaMode(EventAreaRules::AreaMode::library);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.area().courseShelf().isLoaded(); }, 10000));
    }

    // The demo shelf's marathon, picked in the shelf mode.
    static void pickMarathon(EventEditorController &editor)
    {
        // The shelf has to be loaded first, because the course is looked up in it by id.
        openShelf(editor);
        const std::optional<ShelfCourse> marathon = editor.area().courseShelf().course(QStringLiteral("nyc-marathon"));
        ASSERT_TRUE(marathon);
        editor.area().pickCourse(*marathon);
    }

    static int shelfReads()
    {
        // Counts over the whole test, so callers compare a number taken before a step with one
        // taken after it. The prefix also matches the path with its .json ending.
        int reads = 0;
        for (const QJsonValue &request : cloud->requests())
            reads += request[u"path"].toString().startsWith(u"/race_routes") ? 1 : 0;
        return reads;
    }

    // Built after the base class, whose database client it uses, and destroyed before it.
    RaceShelf shelf{database};
};

// Wall-clock time in the app calendar's zone. The default hour of 0 fits the date of a stored day,
// and a given hour fits its start or end.
QDateTime newYorkDay(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), appCalendar().timeZone);
}

} // namespace

TEST_F(EventCourseShelfTest, APickedCourseBecomesTheRouteWithItsHeldRaces)
{
    EventEditorController editor(services(), std::nullopt);
    pickMarathon(editor);

    // A reference to the editor's own controller, so the checks further down see the state after
    // each mode change.
    const EventAreaController &area = editor.area();
    ASSERT_TRUE(area.draft());
    EXPECT_EQ(area.draft()->kind, u"route");
    EXPECT_EQ(area.draft()->label, u"New York City Marathon");
    EXPECT_EQ(area.draft()->routeId, u"nyc-marathon");
    // The route keeps the shelf's points, and the pieces are the start and finish circles. A piece
    // gives latitude before longitude and its radius in kilometres, so 0.15 is 150 m.
    EXPECT_EQ(area.draft()->geo->line->size(), 5);
    ASSERT_EQ(area.draft()->pieces->size(), 2);
    EXPECT_EQ(area.draft()->pieces->at(0), (AreaPiecePayload{40.6033, -74.0596, 0.15, QStringLiteral("Start area")}));
    EXPECT_EQ(area.courseLabel(), u"New York City Marathon — Five boroughs · 42.2 km");
    EXPECT_EQ(area.pin(), (GeoCoordinate{40.6033, -74.0596})); // no venue: the pin moves to the start
    EXPECT_EQ(area.courseRaces().size(), 2);
    EXPECT_EQ(area.courseDaysNote(), u"2 race days will be added when you save.");
    EXPECT_TRUE(editor.canSave());

    // The shelf's button again keeps the course and its races; another mode drops them.
    editor.area().selectAreaMode(EventAreaRules::AreaMode::library);
    // Choosing the mode that is already on must not count as a change, or a second press would
    // throw away the picked course.
    EXPECT_EQ(area.draft()->routeId, u"nyc-marathon");
    EXPECT_EQ(area.courseRaces().size(), 2);
    // Leaving the mode clears everything that came from the course. The pin goes too, since it was
    // only taken from the start and no venue holds it.
    editor.area().selectAreaMode(EventAreaRules::AreaMode::gpx);
    EXPECT_FALSE(area.draft());
    EXPECT_TRUE(area.courseRaces().isEmpty());
    EXPECT_FALSE(area.courseDaysNote());
    EXPECT_FALSE(area.pin());
}

TEST_F(EventCourseShelfTest, ACourseSaveStoresOneLockedEventPerRaceDayNotStoredYet)
{
    EventEditorController editor(services(), std::nullopt);
    editor.setEventName(QStringLiteral("Marathon"));
    pickMarathon(editor);
    // The link is made before the save, so that each race day stored by it lands in the archive
    // and not only one event.
    editor.toggleArchiveLink(shelfArchive().id);
    QList<ConcertShow> created;
    QObject::connect(&editor, &EventEditorController::created, &editor, [&](const ConcertShow &show) { created.append(show); });

    // With held races the save stores the days in place of the form's single event. The typed name
    // "Marathon" therefore appears in none of them; names are built from the course, the season
    // and the note.
    ASSERT_TRUE(editor.save());
    const QList<ConcertShow> stored = events.shows();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(created, stored);
    EXPECT_EQ(stored[0].eventName, u"New York City Marathon 2024");
    EXPECT_EQ(stored[1].eventName, u"New York City Marathon 2023 — Sunny and cool");
    EXPECT_EQ(stored[0].date, newYorkDay(2024, 11, 3));
    EXPECT_EQ(stored[0].startTime, newYorkDay(2024, 11, 3, 8));
    EXPECT_EQ(stored[1].endTime, newYorkDay(2023, 11, 5, 17));
    for (const ConcertShow &day : stored) {
        EXPECT_EQ(day.venue, u"New York City Marathon");
        EXPECT_EQ(day.fromCourse, u"New York City Marathon");
        EXPECT_EQ(day.locked, true);
        // The radius is 0 because the route is the area. Its width is filled in by the save, 0.08
        // km being the width choice nobody changed.
        EXPECT_EQ(day.radiusKm, 0);
        EXPECT_DOUBLE_EQ(day.latitude, 40.6033);
        EXPECT_EQ(day.area->routeId, u"nyc-marathon");
        EXPECT_EQ(day.area->widthKm, 0.08);
        EXPECT_EQ(day.archiveId, shelfArchive().id);
    }
    // Both ids are linked, in the same order as the stored events.
    EXPECT_EQ(archives.archive(shelfArchive().id)->eventIds, (QList<QUuid>{stored[0].id, stored[1].id}));
    EXPECT_EQ(editor.area().courseDaysNote(), u"2 race days will be added when you save."); // all were added

    // The same course again adds nothing and says so.
    EventEditorController again(services(), std::nullopt);
    // A second editor on the same event store, so the days saved above are already there when this
    // one saves.
    pickMarathon(again);
    // The save still succeeds when it has nothing to add. Comparing the whole list afterwards
    // shows that no stored event was replaced or given a new id.
    ASSERT_TRUE(again.save());
    EXPECT_EQ(events.shows(), stored);
    EXPECT_EQ(again.area().courseDaysNote(), u"Those race days are already in your events — nothing added.");
}

TEST_F(EventCourseShelfTest, ACourseListingOneDayTwiceAddsItOnceAndCountsTheRest)
{
    // Points are longitude first. The first two races name one day with and without a leading zero
    // and under different seasons, and the third has no day at all.
    ShelfCourse course{QStringLiteral("twice"),
                       QStringLiteral("Bridge Run"),
                       QString(),
                       {{-73.99, 40.70}, {-73.98, 40.71}},
                       {{"2024", "2024-05-18", "", "", ""}, {"2024b", "2024-5-18", "", "", ""}, {"", "2024-05", "", "", ""}}};
    EventEditorController editor(services(), std::nullopt);
    openShelf(editor);
    editor.area().pickCourse(course);
    ASSERT_TRUE(editor.save());
    ASSERT_EQ(events.shows().size(), 1);
    // The key joins the course's name and the date without leading zeros, so "2024-05-18" and
    // "2024-5-18" meet in one key. The season plays no part in it.
    EXPECT_EQ(EventRaceDays::raceDayKey(events.shows().first()), u"Bridge Run|2024-5-18");
    // Three races are listed and one is added, so the note counts 3 - 1 = 2. The race without a
    // day is in that remainder too.
    EXPECT_EQ(editor.area().courseDaysNote(), u"Added 1; 2 were already in your events.");
}

TEST_F(EventCourseShelfTest, ACourseWithoutHeldRacesSavesTheFormsOneEvent)
{
    ShelfCourse course{QStringLiteral("new"), QStringLiteral("Park Loop"), QString(), {{-73.97, 40.77}, {-73.96, 40.78}}, {}};
    EventEditorController editor(services(), std::nullopt);
    editor.setEventName(QStringLiteral("Loop"));
    openShelf(editor);
    editor.area().pickCourse(course);
    EXPECT_EQ(editor.area().courseDaysNote(),
              u"No race days on file for this course yet — add the event yourself below.");
    // Without held races the save falls back to the form, so the typed name is kept and the event
    // stays unlocked.
    const std::optional<ConcertShow> saved = editor.save();
    ASSERT_TRUE(saved);
    EXPECT_EQ(events.shows(), QList<ConcertShow>{*saved});
    EXPECT_EQ(saved->eventName, u"Loop");
    EXPECT_FALSE(saved->locked);
}

TEST_F(EventCourseShelfTest, ThePanelLoadsTheShelfOnceAndPicksACourse)
{
    EventEditorController editor(services(), std::nullopt);
    EventCourseShelfPanel panel(editor.area());
    // The widgets are looked up once and used across loading, picking and mode changes, so the
    // panel has to keep them and only show or hide them.
    auto *loading = panel.findChild<QWidget *>(QStringLiteral("courseShelfLoading"));
    auto *failed = panel.findChild<QLabel *>(QStringLiteral("courseShelfFailed"));
    auto *picker = panel.findChild<QComboBox *>(QStringLiteral("courseShelfPicker"));
    // isVisible() is true only under a shown parent, so without this the visibility checks would
    // fail whatever the panel does.
    panel.show();
    editor.area().selectAreaMode(EventAreaRules::AreaMode::library);
    // The fetch is asynchronous and the event loop hasn't run since the mode was chosen, so the
    // loading state can be seen here.
    EXPECT_TRUE(loading->isVisible());
    EXPECT_FALSE(picker->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.area().courseShelf().isLoaded(); }, 10000));
    EXPECT_FALSE(loading->isVisible());
    EXPECT_FALSE(failed->isVisible());
    ASSERT_TRUE(picker->isVisible());
    ASSERT_EQ(picker->count(), 2);
    // A case-sensitive order would put "New York" before the lowercase "brooklyn", so this row
    // also pins that case doesn't decide the order.
    EXPECT_EQ(picker->itemText(0), u"brooklyn Half");
    // A combo box shows its placeholder only while no row is current, so the first course must not
    // be selected by itself.
    EXPECT_EQ(picker->currentIndex(), -1);
    EXPECT_EQ(picker->placeholderText(), EventCourseText::shelfPrompt);

    // Setting the index from code doesn't emit activated(), which Qt keeps for choices by the
    // user. The test therefore does both steps of a real pick.
    picker->setCurrentIndex(1);
    emit picker->activated(1);
    EXPECT_EQ(editor.area().draft()->routeId, u"nyc-marathon");
    const QList<QLabel *> races = panel.findChildren<QLabel *>(QStringLiteral("courseShelfRace"));
    ASSERT_EQ(races.size(), 2);
    EXPECT_EQ(races[0]->text(), u"2024-11-03 · 2024");

    // Chosen again, the shelf is not fetched again.
    const int reads = shelfReads();
    // Leaving the mode drops the picked course, and the picker has to go back to no row so that it
    // doesn't show a course the area no longer has.
    editor.area().selectAreaMode(EventAreaRules::AreaMode::pin);
    EXPECT_EQ(picker->currentIndex(), -1);
    editor.area().selectAreaMode(EventAreaRules::AreaMode::library);
    // A request that should not happen can't be waited for, so the event loop gets a moment to
    // send one before the count is compared.
    QTest::qWait(50);
    EXPECT_EQ(shelfReads(), reads);
    EXPECT_EQ(picker->count(), 2);
}

TEST_F(EventCourseShelfTest, AFailedShelfSaysSoAndIsNotFetchedAgain)
{
    // Set before the mode is chosen, since choosing it sends the request that has to fail.
    cloud->injectFault({QStringLiteral("/race_routes.json"), Fault::Action::Status, 503, {}, 0, 1, {}});
    EventEditorController editor(services(), std::nullopt);
    EventCourseShelfPanel panel(editor.area());
    panel.show();
    openShelf(editor);
    auto *failed = panel.findChild<QLabel *>(QStringLiteral("courseShelfFailed"));
    EXPECT_TRUE(failed->isVisible());
    EXPECT_EQ(failed->text(), EventCourseText::shelfFailedText);
    EXPECT_FALSE(panel.findChild<QComboBox *>(QStringLiteral("courseShelfPicker"))->isVisible());
    const int reads = shelfReads();
    // Leaving and returning is what could trigger a new fetch. The failure counts as loaded, so
    // the message stays and the request count doesn't move.
    editor.area().selectAreaMode(EventAreaRules::AreaMode::pin);
    editor.area().selectAreaMode(EventAreaRules::AreaMode::library);
    QTest::qWait(50);
    EXPECT_EQ(shelfReads(), reads);
    EXPECT_TRUE(failed->isVisible());
}
