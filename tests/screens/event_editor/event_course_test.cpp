// The race course of the event editor against the stand-in cloud: a GPX file
// becomes the match area's route with its start and finish circles, a file
// without a course loses nothing, the latest file chosen wins while its mode
// is still on, the sheet's panel reads
// a file from its dialog or a drop, and a saved course matches a
// contributor's photos along it and not away from it.
#include "invites/mac_archive_store.h"
#include "kit/fill_button.h"
#include "map/map_view.h"
#include "model/app_calendar.h"
#include "model/capture_calendar.h"
#include "platform/geo_distance.h"
#include "screens/event_editor/event_course_text.h"
#include "screens/event_editor/event_editor_fixture.h"
#include "screens/event_editor/event_editor_view.h"
#include "search/mac_matcher.h"
#include "support/run_task.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The shared record the owner's save writes to and the contributor later reads. Its events start
// empty, so whatever the contributor finds was put there by the save.
const char *kCourseTree = R"({
  "invites": {
    "TAVR-RACE-0001": {"code": "TAVR-RACE-0001", "archiveName": "City Half", "ownerEmail": "olga@loomvale.test",
      "driveFolderId": "folder-race", "contributorPermission": "Upload Only", "createdAt": "2024-05-01T12:00:00Z",
      "category": "sports", "events": []}
  }
})";

QString courseFixture(const char *name)
{
    // The macro is a string literal, so it joins with the slash at compile time, before the file
    // name is appended.
    return QStringLiteral(LOOMVALE_GPX_FIXTURES "/") + QString::fromLatin1(name);
}

Archive raceArchive()
{
    // The invite code and the folder have to equal those in the course tree above; they tie this
    // local archive to the shared record.
    Archive archive;
    archive.id = QUuid::fromString(QStringLiteral("{3C000000-0000-4000-8000-000000000001}"));
    archive.name = QStringLiteral("City Half");
    archive.ownerEmail = QStringLiteral("olga@loomvale.test");
    archive.driveFolderId = QStringLiteral("folder-race");
    archive.isOwner = true;
    archive.inviteCode = QStringLiteral("TAVR-RACE-0001");
    return archive;
}

// A photo taken on race day this many metres east of a point.
MacItem photoEastOf(double lat, double lon, double metres, const QString &name)
{
    // The capture falls at 9:30 on the day the matching test gives its event, so the time fits and
    // the distance alone decides.
    MacFileInfo info;
    info.date = *CaptureCalendar::instant(2026, 10, 18, 9, 30, 0);
    info.hasCapture = true;
    info.lat = lat;
    // Metres become kilometres and then degrees, and a degree of longitude shrinks with latitude.
    // At 40.66 it is about 84 km, so 30 m is roughly 0.00036 degrees.
    info.lon = lon + metres / 1000 / GeoDistance::kmPerDegreeLongitude(lat);
    return MacItem::fromFile(MacFileEntry{("/photos/" + name).toUtf8(), 1, 0}, info);
}

class EventCourseTest : public EditorCloudTest {
protected:
    EventCourseTest()
        : EditorCloudTest(json(kCourseTree), {raceArchive()})
    {
    }

    static void importCourse(EventCourse &course, const QString &path)
    {
        // Runs the import to its end, so the caller can check the result at once. The reading flag
        // must be off again after a failed read as well as a good one.
        runTask(course.importFile(path));
        ASSERT_FALSE(course.isReading());
    }
    // An editor in the course-file mode.
    std::unique_ptr<EventEditorController> courseEditor()
    {
        // The mode has to be on before a file is imported, because a file that finishes reading
        // under another mode is not applied.
        auto editor = std::make_unique<EventEditorController>(services(), std::nullopt);
        editor->area().selectAreaMode(EventAreaRules::AreaMode::gpx);
        return editor;
    }
};

} // namespace

TEST_F(EventCourseTest, ACourseFileBecomesTheRouteWithItsStartAndFinish)
{
    const auto editor = courseEditor();
    // Nothing places the event yet: there is no venue, pin or course.
    EXPECT_FALSE(editor->canSave());
    importCourse(editor->course(), courseFixture("city_half-2024.gpx"));

    const std::optional<AreaPayload> &area = editor->area().draft();
    ASSERT_TRUE(area);
    EXPECT_EQ(area->kind, u"route");
    EXPECT_EQ(area->label, u"city half 2024");
    ASSERT_TRUE(area->geo);
    EXPECT_EQ(area->geo->type, u"LineString");
    // Positions are longitude first, as in GeoJSON, while the pieces and the pin give latitude
    // first. Swapping the two would move the course to another part of the world.
    EXPECT_EQ(area->geo->line,
              (QList<GeoPosition>{{-73.97, 40.66}, {-73.97, 40.665}, {-73.965, 40.665}, {-73.965, 40.67}}));
    EXPECT_EQ(area->pieces, (QList<AreaPiecePayload>{{40.66, -73.97, 0.15, QStringLiteral("Start area")},
                                                     {40.67, -73.965, 0.3, QStringLiteral("Finish & gather area")}}));
    EXPECT_FALSE(area->widthKm); // the save adds the width
    // The stretches are about 0.56, 0.42 and 0.56 km, together 1.53 km. That is 0.95 mi, just
    // enough to be told in miles.
    EXPECT_EQ(editor->area().courseLabel(), u"Course loaded — 1.0 mi · city half 2024"); // 1.53 km
    EXPECT_FALSE(editor->course().problem());
    // Without a venue the pin moves to the start, and the course alone places
    // the event.
    EXPECT_EQ(editor->area().pin(), (GeoCoordinate{40.66, -73.97}));
    // Records that the pin came from the route and not from the user, which is why the mode change
    // below may remove it.
    EXPECT_TRUE(editor->area().pinFromShape());
    EXPECT_TRUE(editor->canSave());

    // Another mode takes the course, its label and its pin away.
    editor->area().selectAreaMode(EventAreaRules::AreaMode::pin);
    EXPECT_FALSE(editor->area().draft());
    EXPECT_FALSE(editor->area().courseLabel());
    EXPECT_FALSE(editor->area().pin());
}

// A course file that names itself and was recorded on race day names the
// event and sets its day while the user hasn't; a later file replaces what an
// earlier one gave, never what the user typed or picked. The course itself
// keeps the file's name.
TEST_F(EventCourseTest, ACourseFileNamesTheEventAndSetsTheRaceDayLeftOpen)
{
    const auto editor = courseEditor();
    // Only the first point has a time, so the day has to come from the start of the track. Both
    // values go into one arg() call, which doesn't search an inserted name for further place
    // markers.
    const auto recorded = [](const char *name, const char *time) {
        return QStringLiteral("<gpx><trk><name>%1</name><trkseg><trkpt lat=\"40.66\" lon=\"-73.97\"><time>%2</time>"
                              "</trkpt><trkpt lat=\"40.67\" lon=\"-73.97\"/></trkseg></trk></gpx>")
            .arg(QString::fromUtf8(name), QString::fromUtf8(time))
            .toUtf8();
    };
    // Applies parsed bytes directly, so there is no reading to wait for. The file name is the same
    // each time, which keeps the course's label apart from the names inside the files.
    const auto load = [&](const char *name, const char *time) {
        editor->course().apply(GpxCourseFile::readBytes(recorded(name, time), QStringLiteral("city_half-2024.gpx")));
    };

    load("City Half 2024", "2024-05-19T11:00:00Z");
    EXPECT_EQ(editor->eventName(), u"City Half 2024");
    // The date is the recorded instant itself, 11:00 UTC, not the start of that day.
    EXPECT_EQ(editor->dateFields().selectedDate, QDateTime(QDate(2024, 5, 19), QTime(11, 0), Qt::UTC));
    EXPECT_EQ(editor->area().draft()->label, u"city half 2024");

    load("Brooklyn Half", "2025-05-17T11:30:00Z");
    // The name still comes from the first file and not from the user, so the second file may
    // replace it; the date follows the same rule.
    EXPECT_EQ(editor->eventName(), u"Brooklyn Half");
    EXPECT_EQ(editor->dateFields().selectedDate, QDateTime(QDate(2025, 5, 17), QTime(11, 30), Qt::UTC));

    // From here both fields belong to the user. The next file carries a name and a date of its
    // own, and neither may get in.
    editor->setEventName(QStringLiteral("My first half"));
    const QDateTime picked(QDate(2025, 6, 1), QTime(9, 0), Qt::UTC);
    editor->setSelectedDate(picked);
    load("Other Race", "2023-01-01T10:00:00Z");
    EXPECT_EQ(editor->eventName(), u"My first half");
    EXPECT_EQ(editor->dateFields().selectedDate, picked);
    const std::optional<ConcertShow> saved = editor->save();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->date, picked);
}

TEST_F(EventCourseTest, AFileWithoutACourseLosesNothing)
{
    // A few bytes are written and the file is then stretched to one byte over the limit, the
    // smallest size that must be refused, without building the contents in memory.
    TempDir dir;
    const QString huge = dir.writeFile(QStringLiteral("huge.gpx"), QByteArray("<gpx>"));
    ASSERT_TRUE(QFile(huge).resize(GpxCourseFile::maxFileBytes + 1));
    // Each path is paired with the message it must give. A file that can be read but holds no
    // usable course is told apart from one that can't be read; gone.gpx is never created.
    const struct Case {
        QString path;
        QString problem;
    } cases[] = {
        {courseFixture("waypoints_only.gpx"), EventCourseText::noCourseText},
        {courseFixture("lon_before_lat.gpx"), EventCourseText::noCourseText},
        {courseFixture("latin1_name.gpx"), EventCourseText::unreadableText},
        {dir.filePath(QStringLiteral("gone.gpx")), EventCourseText::unreadableText},
        {huge, EventCourseText::tooLargeText},
    };
    const auto editor = courseEditor();
    EventCourse &course = editor->course();
    EventAreaController &area = editor->area();
    // A good course comes first, so that each bad file has something to lose.
    importCourse(course, courseFixture("city_half-2024.gpx"));
    const std::optional<AreaPayload> loaded = area.draft();
    const std::optional<QString> label = area.courseLabel();
    // A width other than the default, since a reset to choice 1 would otherwise go unnoticed.
    area.setWidthChoice(2);
    // The cases run on one editor, so each message also has to replace the one left by the file
    // before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        importCourse(course, c.path);
        EXPECT_EQ(course.problem(), c.problem);
        EXPECT_EQ(area.draft(), loaded);
        EXPECT_EQ(area.courseLabel(), label);
        EXPECT_EQ(area.widthChoice(), 2);
    }
    // A course read next clears the problem and replaces the route.
    importCourse(course, courseFixture("watch_export.gpx"));
    EXPECT_FALSE(course.problem());
    EXPECT_EQ(area.draft()->label, u"watch export");
    // The width belongs to the form and not to the file, so it outlives a new route too.
    EXPECT_EQ(area.widthChoice(), 2);

    // Without a course yet, a bad file leaves the form without one.
    const auto fresh = courseEditor();
    importCourse(fresh->course(), courseFixture("waypoints_only.gpx"));
    EXPECT_FALSE(fresh->area().draft());
    EXPECT_FALSE(fresh->canSave());
}

TEST_F(EventCourseTest, OnlyTheLatestFileChosenIsApplied)
{
    const auto editor = courseEditor();
    EventCourse &course = editor->course();
    bool firstDone = false;
    // The first import is started but not waited for, so the second one begins while it is still
    // under way.
    QCoro::connect(course.importFile(courseFixture("city_half-2024.gpx")), &course, [&] { firstDone = true; });
    importCourse(course, courseFixture("watch_export.gpx"));
    // The label says something only once the first read has ended as well; checked earlier, a late
    // result could still overwrite the route after the test had passed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstDone; }, 10000));
    EXPECT_EQ(editor->area().draft()->label, u"watch export");
    EXPECT_FALSE(course.isReading());
}

TEST_F(EventCourseTest, AFileReadAfterTheModeChangedLeavesThatModesArea)
{
    const auto editor = courseEditor();
    bool done = false;
    QCoro::connect(editor->course().importFile(courseFixture("city_half-2024.gpx")), &editor->course(),
                   [&] { done = true; });
    // The mode changes before the event loop runs again, so the result of the read arrives when
    // the course-file mode is already off.
    editor->area().selectAreaMode(EventAreaRules::AreaMode::draw);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    // The late result must bring neither its route nor the pin that would come with it.
    EXPECT_FALSE(editor->area().draft());
    EXPECT_FALSE(editor->area().pin());
}

TEST_F(EventCourseTest, ASavedCourseMatchesAContributorsPhotosAlongItAndNotAwayFromIt)
{
    const auto editor = courseEditor();
    editor->setEventName(QStringLiteral("City Half"));
    editor->setSelectedDate(QDateTime(QDate(2026, 10, 18), QTime(8, 0), appCalendar().timeZone));
    importCourse(editor->course(), courseFixture("city_half-2024.gpx"));
    // This gives 0.04 km, the narrowest width. A photo 30 m from the line is inside it, and one
    // 200 m away can match only through a circle.
    editor->area().setWidthChoice(0); // half a block each side
    editor->toggleArchiveLink(raceArchive().id);

    const std::optional<ConcertShow> saved = editor->save();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->venue, u"city half 2024"); // no venue chosen: the course's name
    EXPECT_DOUBLE_EQ(saved->latitude, 40.66);   // the start
    EXPECT_DOUBLE_EQ(saved->longitude, -73.97);
    // No plain radius around the start is stored, so a match has to come from the route and its
    // pieces.
    EXPECT_EQ(saved->radiusKm, 0);
    ASSERT_TRUE(saved->area);
    EXPECT_EQ(saved->area->kind, u"route");
    EXPECT_EQ(saved->area->widthKm, 0.04);
    EXPECT_EQ(saved->area->geo, editor->area().draft()->geo);
    EXPECT_EQ(saved->area->pieces, editor->area().draft()->pieces);
    EXPECT_EQ(events.shows(), QList<ConcertShow>{*saved});
    // The save returns before the shared record is written. Reading as the contributor without
    // this wait could find the empty list the record started with.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !archives.recordEdits().isBusy(raceArchive().id); }, 10000));
    // The edits also stop being busy after a failed write, so the outcome needs a check of its
    // own.
    EXPECT_TRUE(archives.recordEdits().writeProblem().isEmpty());

    // A contributor reads the archive's events from its shared record and
    // searches with them.
    TestAccountSession contributor;
    // The contributor has a session and a token apart from the owner's, so the read below goes
    // through the contributor's own access.
    contributor.signIn(QStringLiteral("c1"), QStringLiteral("carla@loomvale.test"),
                       cloud->mintToken(QStringLiteral("c1"), QStringLiteral("carla@loomvale.test")));
    DatabaseClient contributorDatabase{http, cloud->databaseUrl()};
    // The provider keeps a reference to the session, which is declared before the client and so
    // outlives it.
    contributorDatabase.setAccessTokenProvider([&contributor]() -> QCoro::Task<QString> {
        co_return (co_await contributor.validAccessToken()).value_or(QString());
    });
    MacArchiveStore store{http, contributorDatabase, config};
    // The events are found by the invite code alone; nothing is handed over from the owner's
    // editor.
    const std::optional<QList<MacEvent>> read = runTask(store.events(QStringLiteral("TAVR-RACE-0001")));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1);
    // The route has to survive the trip through the shared record, or the matcher would have only
    // a point with radius 0.
    ASSERT_TRUE(read->first().area);
    const QList<MacMatcher::Window> windows = MacMatcher::windows(*read);
    ASSERT_EQ(windows.size(), 1);

    // Latitude 40.6625 is about 280 m from both ends of the first stretch, beyond the 150 m start
    // circle, so the first photo matches only if distance is measured to the line and not to its
    // points. The second is 200 m from the finish, within its 300 m circle.
    const struct Case {
        const char *what;
        MacItem photo;
        bool full;
    } cases[] = {
        // Halfway along the first stretch, where the thinning left no point.
        {"30 m beside the course", photoEastOf(40.6625, -73.97, 30, QStringLiteral("along.jpg")), true},
        {"in the finish circle, off the line", photoEastOf(40.67, -73.965, 200, QStringLiteral("finish.jpg")), true},
        {"500 m beside the course", photoEastOf(40.6625, -73.97, 500, QStringLiteral("away.jpg")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<MacMatch> matches = MacMatcher::match(c.photo, windows);
        // Only a match that isn't partial counts as full; a photo with no match or a partial one
        // first gives false.
        const bool full = !matches.isEmpty() && !matches.first().partial;
        EXPECT_EQ(full, c.full);
    }
}

TEST_F(EventCourseTest, ThePanelReadsAFileFromItsDialogOrADropAndShowsTheCourse)
{
    QWidget window;
    window.resize(620, 1400);
    // The window is the parent and deletes the view, so the pointer needs no delete.
    auto *view = new EventEditorView(services(), std::nullopt, &window);
    view->resize(window.size());
    window.show();
    EventCourse &course = view->controller().course();
    EventAreaController &area = view->controller().area();
    // The course-file mode is taken as the last button, and the text check below catches a change
    // in that order.
    auto *gpxMode = view->findChildren<FillButton *>(QStringLiteral("areaMode")).last();
    ASSERT_EQ(gpxMode->text(), u"Upload the course file (.gpx)");
    gpxMode->click();
    auto *section = view->findChild<QWidget *>(QStringLiteral("courseWidthSection"));
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->isHidden()); // no route yet

    // The dialog is window-modal and doesn't block the click, so the test can go on and find it as
    // a child of the window.
    view->findChild<FillButton *>(QStringLiteral("chooseCourseFile"))->click();
    auto *dialog = window.findChild<QFileDialog *>(QStringLiteral("courseFileDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // Stands in for the user's choice: the panel listens to this signal, and no native dialog has
    // to be operated.
    emit dialog->fileSelected(courseFixture("city_half-2024.gpx"));
    dialog->close();
    // Both conditions are needed, as the checks below expect the route to be there and the reading
    // to be over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return area.draft().has_value() && !course.isReading(); }, 10000));

    EXPECT_FALSE(section->isHidden());
    const MapOverlays &overlays = view->map()->overlays();
    EXPECT_EQ(overlays.route.size(), 4);
    EXPECT_EQ(overlays.route.first(), (GeoCoordinate{40.66, -73.97}));
    // The map takes radii in metres and the pieces hold kilometres, so 0.15 becomes 150 and 0.3
    // becomes 300.
    EXPECT_EQ(overlays.pieces, (QList<MapCircle>{{{40.66, -73.97}, 150}, {{40.67, -73.965}, 300}}));
    // The area does have a pin, but it was taken from the route's start, where the circle is
    // already drawn, so the map gets none.
    EXPECT_FALSE(overlays.pin);
    // The map frames the course.
    EXPECT_NEAR(view->map()->region().center.latitude, 40.665, 1e-9);

    const QList<FillButton *> widths = section->findChildren<FillButton *>(QStringLiteral("courseWidth"));
    ASSERT_EQ(widths.size(), 4);
    // The last of the four choices, 0.24 km each side, which the description gives as about 3
    // blocks.
    widths.at(3)->click();
    EXPECT_EQ(area.widthChoice(), 3);
    EXPECT_EQ(section->findChild<QLabel *>(QStringLiteral("courseWidthDescription"))->text(), u"about 3 blocks each side");

    // One button for each piece, in the order of the pieces, so the first belongs to the start.
    // The list is fetched before the click and not used after it, since removing a piece can
    // replace the buttons.
    QList<QToolButton *> removers = section->findChildren<QToolButton *>(QStringLiteral("removeCoursePiece"));
    ASSERT_EQ(removers.size(), 2);
    EXPECT_EQ(removers.first()->accessibleName(), u"Remove Start area");
    removers.first()->click();
    ASSERT_EQ(area.draft()->pieces->size(), 1);
    EXPECT_EQ(area.draft()->pieces->first().label, u"Finish & gather area");
    // Removing a piece must reach the map as well as the draft; the finish circle is the one that
    // stays.
    EXPECT_EQ(view->map()->overlays().pieces.size(), 1);

    // A file dropped on the panel is read the same way.
    auto *panel = view->findChild<QWidget *>(QStringLiteral("courseFilePanel"));
    // The events only point to this data, so it has to live until both have been delivered.
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(courseFixture("watch_export.gpx"))});
    // Qt offers a drop only to a widget that accepted the drag on entry, so the enter event is
    // sent and checked first.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &drop);
    // A draft is already there from the first file, so the wait looks for the new label and not
    // just for a draft.
    ASSERT_TRUE(QTest::qWaitFor([&] { return area.draft()->label == u"watch export" && !course.isReading(); }, 10000));
    EXPECT_EQ(view->map()->overlays().route.size(), 3);

    // A bad file is said in the panel; the course stays on the map.
    runTask(course.importFile(courseFixture("waypoints_only.gpx")));
    // The label is looked up inside the panel, so the message has to appear where the file was
    // dropped. The three points still on the map are those of the dropped course.
    auto *problem = panel->findChild<QLabel *>(QStringLiteral("courseProblem"));
    EXPECT_FALSE(problem->isHidden());
    EXPECT_EQ(problem->text(), EventCourseText::noCourseText);
    EXPECT_EQ(view->map()->overlays().route.size(), 3);
}
