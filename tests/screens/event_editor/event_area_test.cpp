// The match area against the stand-in cloud: a venue's building outline or,
// without one, the cushion circle; an outline look-up whose pin moved while it
// ran; the region search; and an area drawn with the mouse on the sheet's map,
// saved into an archive's shared record, that the desktop search's matcher
// then holds a photo inside to and one outside of; a drawn route with its
// counting-zone width.
#include "map/map_view.h"
#include "model/app_calendar.h"
#include "model/capture_calendar.h"
#include "model/mac_event.h"
#include "screens/event_editor/event_editor_fixture.h"
#include "screens/event_editor/event_editor_view.h"
#include "search/mac_item.h"
#include "search/mac_matcher.h"
#include "support/run_task.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace {

using EventAreaRules::AreaMode;
using EventAreaRules::DrawTool;

class EventAreaTest : public EventEditorTest {
protected:
    // Searches the venue and picks the first place found.
    static void chooseVenue(EventEditorController &editor, const QString &name)
    {
        editor.setSearchText(name);
        runTask(editor.searchVenues());
        ASSERT_FALSE(editor.searchResults().isEmpty()) << name.toStdString();
        editor.selectVenue(0);
    }

    static bool lookupSettled(const EventAreaController &area)
    {
        return !area.isOutlineLookupRunning() && area.outlineChecked();
    }

    // The outer ring's [longitude, latitude] positions.
    static QList<GeoPosition> ring(const std::optional<AreaPayload> &area)
    {
        if (!area || !area->geo || !area->geo->polygon || area->geo->polygon->isEmpty())
            return {};
        return area->geo->polygon->first();
    }
};

TEST_F(EventAreaTest, AVenueTakesItsBuildingOutlineOrACushionCircle)
{
    struct Case {
        const char *venue;
        bool outlineFound;
        qsizetype ringSize;
    };
    const Case cases[] = {
        {"Madison Square Garden", true, 5}, // the published outline
        {"Terminal 5", false, 25},          // no outline: 24 points round the pin, closed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.venue);
        EventEditorController editor(services(places), std::nullopt);
        EventAreaController &area = editor.area();
        chooseVenue(editor, QString::fromLatin1(c.venue));
        area.selectAreaMode(AreaMode::venue);
        ASSERT_TRUE(QTest::qWaitFor([&] { return lookupSettled(area); }, 10000));
        EXPECT_EQ(area.outlineFound(), c.outlineFound);
        ASSERT_TRUE(area.draft());
        EXPECT_EQ(area.draft()->kind, u"venue");
        EXPECT_EQ(area.draft()->label, QString::fromLatin1(c.venue));
        EXPECT_EQ(ring(area.draft()).size(), c.ringSize);
        // The camera framed what was found.
        ASSERT_TRUE(area.camera());
        EXPECT_EQ(*area.camera(), *EventAreaRules::fitRegion(area.draft(), area.pin(), area.radiusKm()));

        // The cushion follows the slider only round a circle; an outline
        // takes it when the event is stored.
        const std::optional<AreaPayload> before = area.draft();
        area.setCushionFeet(0);
        EXPECT_EQ(area.draft() == before, c.outlineFound);
        area.setCushionFeet(250);
        const std::optional<ConcertShow> saved = editor.save();
        ASSERT_TRUE(saved);
        ASSERT_TRUE(saved->area);
        EXPECT_DOUBLE_EQ(*saved->area->cushionKm, c.outlineFound ? 0.076 : 0.0);
    }
}

TEST_F(EventAreaTest, AnOutlineLookedUpForAPinThatMovedIsNotAppliedToTheNewPin)
{
    using EventAreaRules::ChosenVenue;
    EventAreaController area(places);
    area.selectAreaMode(AreaMode::venue); // no pin yet: nothing to look up
    EXPECT_FALSE(area.isOutlineLookupRunning());

    // The garden's look-up is held up at the place service; meanwhile the
    // user picks another venue.
    cloud->injectFault({QStringLiteral("/nominatim/search"), Fault::Action::Delay, 200, {}, 1500, 1, {}});
    area.setVenue(ChosenVenue{QStringLiteral("Madison Square Garden"), {40.7505, -73.9934}});
    ASSERT_TRUE(area.isOutlineLookupRunning());
    area.setVenue(ChosenVenue{QStringLiteral("Terminal 5"), {40.7697, -73.9925}});
    EXPECT_TRUE(area.isOutlineLookupRunning()); // one look-up at a time
    EXPECT_FALSE(area.draft());

    ASSERT_TRUE(QTest::qWaitFor([&] { return lookupSettled(area); }, 10000));
    // The garden's outline never became Terminal 5's area: the look-up ran
    // again for the new pin, which has no outline, so the cushion circle
    // round it is the area.
    EXPECT_FALSE(area.outlineFound());
    EXPECT_EQ(area.draft()->label, u"Terminal 5");
    const EventAreaRules::AreaFields fields = area.fields();
    EXPECT_NEAR(EventAreaRules::areaCoordinate(fields).latitude, 40.7697, 1e-4);
    EXPECT_NEAR(EventAreaRules::storedRadiusKm(fields), 0.08, 0.005);
    EXPECT_EQ(venueQueries(), (QStringList{QStringLiteral("Madison Square Garden"), QStringLiteral("Terminal 5")}));
}

TEST_F(EventAreaTest, ARegionSearchOffersPlacesWithABoundaryAndOneBecomesTheArea)
{
    EventEditorController editor(services(places), std::nullopt);
    EventAreaController &area = editor.area();
    area.selectAreaMode(AreaMode::region);

    area.setRegionQuery(QStringLiteral(" 1 "));
    EXPECT_FALSE(area.canSearchRegions());
    area.runRegionSearch();
    EXPECT_FALSE(area.isRegionSearching());

    area.setRegionQuery(QStringLiteral("Brooklyn Bridge")); // a place without a boundary
    area.runRegionSearch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !area.isRegionSearching(); }, 10000));
    EXPECT_TRUE(area.regionSearched());
    EXPECT_TRUE(area.regionResults().isEmpty());

    area.setRegionQuery(QStringLiteral("11249"));
    area.runRegionSearch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !area.isRegionSearching(); }, 10000));
    ASSERT_EQ(area.regionResults().size(), 1);
    const PlaceHit williamsburg = area.regionResults().first();
    EXPECT_EQ(williamsburg.name, u"Williamsburg");
    EXPECT_EQ(williamsburg.detail, u"Brooklyn, Kings County");

    area.chooseRegion(williamsburg);
    EXPECT_TRUE(area.regionResults().isEmpty());
    EXPECT_FALSE(area.regionSearched());
    EXPECT_EQ(area.regionQuery(), u"Williamsburg");
    EXPECT_EQ(area.draft()->kind, u"region");
    // Without a venue the pin moves to the place, and leaves with the mode.
    ASSERT_TRUE(area.pin());
    EXPECT_DOUBLE_EQ(area.pin()->latitude, 40.7142);
    EXPECT_TRUE(editor.canSave());
    area.selectAreaMode(AreaMode::pin);
    EXPECT_FALSE(area.pin());
    EXPECT_FALSE(area.draft());
}

TEST_F(EventAreaTest, ReturnInTheRegionFieldSearchesAndNeverSaves)
{
    EventEditorView view(services(places), std::nullopt);
    chooseVenue(view.controller(), QStringLiteral("Madison Square Garden"));
    ASSERT_TRUE(view.controller().canSave());
    view.controller().area().selectAreaMode(AreaMode::region);
    auto *field = view.findChild<QLineEdit *>(QStringLiteral("regionQuery"));
    QTest::keyClicks(field, QStringLiteral("11249"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.controller().area().regionSearched(); }, 10000));
    EXPECT_EQ(view.controller().area().regionResults().size(), 1);
    EXPECT_TRUE(events.shows().isEmpty());
}

TEST_F(EventAreaTest, AnAreaDrawnOnTheMapHoldsAPhotoTakenInsideItAndNotOneOutside)
{
    EventEditorView view(services(places), kGarden.id);
    view.resize(560, 1400);
    view.show();
    EventEditorController &editor = view.controller();
    chooseVenue(editor, QStringLiteral("Madison Square Garden"));
    editor.setEventName(QStringLiteral("Rooftop Set"));
    editor.setSelectedDate(QDateTime(QDate(2026, 10, 20), QTime(12, 0), appCalendar().timeZone));
    EventAreaController &area = editor.area();
    area.selectAreaMode(AreaMode::draw);
    MapView *map = view.map();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(map->isInteractive());

    const QPointF middle(map->width() / 2.0, map->height() / 2.0);
    const QList<QPointF> corners{middle + QPointF(-60, -60), middle + QPointF(60, -60), middle + QPointF(60, 60),
                                 middle + QPointF(-60, 60), middle + QPointF(-60, -60)};
    const auto stroke = [&](const QList<QPointF> &points) {
        QTest::mousePress(map, Qt::LeftButton, {}, points.first().toPoint());
        for (QPointF point : points.mid(1))
            QTest::mouseMove(map, point.toPoint());
    };

    // Escape in the middle of a stroke drops it and puts the tool away.
    view.findChild<QPushButton *>(QStringLiteral("drawArea"))->click();
    EXPECT_FALSE(map->isInteractive());
    stroke(corners.mid(0, 3));
    EXPECT_EQ(map->overlays().stroke.size(), 3);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(area.drawTool(), DrawTool::off);
    EXPECT_TRUE(map->overlays().stroke.isEmpty());
    QTest::mouseRelease(map, Qt::LeftButton, {}, corners.at(2).toPoint());
    EXPECT_FALSE(area.draft());
    EXPECT_TRUE(view.isVisible()); // the sheet stays

    view.findChild<QPushButton *>(QStringLiteral("drawArea"))->click();
    stroke(corners);
    QTest::mouseRelease(map, Qt::LeftButton, {}, corners.last().toPoint());
    ASSERT_TRUE(area.draft());
    EXPECT_EQ(area.draft()->kind, u"draw");
    EXPECT_EQ(ring(area.draft()).size(), 5); // four corners, closed
    EXPECT_EQ(area.drawTool(), DrawTool::off);
    EXPECT_TRUE(map->isInteractive());
    EXPECT_EQ(map->overlays().areas.size(), 1);

    // Where a photo was taken, read off the map before the save refits it.
    const GeoCoordinate inside = *map->coordinateAt(middle + QPointF(40, 40));
    const GeoCoordinate outside = *map->coordinateAt(middle + QPointF(120, 0));
    const std::optional<ConcertShow> saved = editor.save();
    ASSERT_TRUE(saved);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !archives.recordEdits().isBusy(kGarden.id); }, 10000));

    // The contributor's search reads the event from the shared record.
    const QList<MacEvent> events =
        MacEvent::enabledEventsOf(cloud->databaseAt(QStringLiteral("invites/TAVR-AAAA-0001")).toObject());
    ASSERT_EQ(events.size(), 1);
    ASSERT_TRUE(events.first().area);
    const QList<MacMatcher::Window> windows = MacMatcher::windows(events);
    const auto photoAt = [](GeoCoordinate where) {
        MacItem item;
        item.key = QStringLiteral("IMG_%1").arg(where.longitude);
        item.date = QDateTime(QDate(2026, 10, 20), QTime(21, 0), appCalendar().timeZone);
        item.moment = CaptureMoment::of(item.date);
        item.lat = where.latitude;
        item.lon = where.longitude;
        return item;
    };
    const QList<MacMatch> in = MacMatcher::match(photoAt(inside), windows);
    ASSERT_EQ(in.size(), 1);
    EXPECT_FALSE(in.first().partial);
    const QList<MacMatch> out = MacMatcher::match(photoAt(outside), windows);
    ASSERT_EQ(out.size(), 1);
    EXPECT_TRUE(out.first().partial);
    EXPECT_EQ(out.first().partialReason, QStringLiteral("outside_area"));
}

// A route drawn by hand gets the same width section as a course read from a
// file, and is stored along its line with the width chosen.
TEST_F(EventAreaTest, ADrawnRouteGetsTheCountingZoneWidth)
{
    EventEditorView view(services(places), std::nullopt);
    view.resize(560, 1400);
    view.show();
    EventEditorController &editor = view.controller();
    editor.setEventName(QStringLiteral("Bridge Run"));
    EventAreaController &area = editor.area();
    area.selectAreaMode(AreaMode::draw);
    auto *section = view.findChild<QWidget *>(QStringLiteral("courseWidthSection"));
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->isHidden());

    area.setDrawTool(DrawTool::line);
    for (int step = 0; step <= 10; ++step)
        area.appendDrawPoint({40.70 + step * 0.002, -73.99});
    area.finishDrawing();
    ASSERT_TRUE(area.draft());
    EXPECT_EQ(area.draft()->kind, u"route");
    EXPECT_FALSE(section->isHidden());
    EXPECT_EQ(section->findChild<QLabel *>(QStringLiteral("courseLabel"))->text(), u"Route drawn — 2.2 km");
    section->findChildren<QPushButton *>(QStringLiteral("courseWidth")).at(2)->click();

    const std::optional<ConcertShow> saved = editor.save();
    ASSERT_TRUE(saved);
    ASSERT_TRUE(saved->area);
    EXPECT_EQ(saved->area->widthKm, 0.16);
    EXPECT_EQ(saved->radiusKm, 0);

    // "Clear" takes the route and its section away.
    area.selectAreaMode(AreaMode::draw);
    area.clearDrawing();
    EXPECT_TRUE(section->isHidden());
}

} // namespace
