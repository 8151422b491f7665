// Gallery pages of the event editor: a new form, the venue results of a
// search, a chosen venue with its pin circle and marker on the map and both
// times on, a region that makes the venue optional, the form signed out, a
// date range, an end before the start, and all time; the map's note after a
// plain turn of the wheel; the match area: an
// area being drawn, an area drawn, a venue's building outline with its
// cushion, the cushion circle of a venue without one, region results, a race
// course read from a GPX file with its start and finish circles, a file
// that held no course, and the course shelf loaded (a course picked with its
// held races, or none yet) and failed; and the tag-friends card with friends tagged and with
// no friends yet. Places and map tiles come from a stand-in cloud the gallery
// starts.
#include "gallery_registry.h"

#include "account/friends_service.h"
#include "account/notification_ledger.h"
#include "account/telemetry.h"
#include "account/username_service.h"
#include "gates/lv_block_list.h"
#include "invites/firebase_invite_service.h"
#include "invites/place_search.h"
#include "invites/race_shelf.h"
#include "map/map_tile_source.h"
#include "map/map_view.h"
#include "model/app_calendar.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "platform/account_session.h"
#include "platform/app_config.h"
#include "platform/clock.h"
#include "platform/database_client.h"
#include "platform/host_request_pacer.h"
#include "platform/http_client.h"
#include "platform/ui_application.h"
#include "platform/user_defaults.h"
#include "invites/gpx_course_file.h"
#include "screens/event_editor/event_area_controller.h"
#include "screens/event_editor/event_editor_view.h"
#include "support/dev_cloud.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

using namespace std::chrono_literals;

// withTiles resizes the view to this same size before the gallery draws it, so the tiles it waits
// for are those of the map as pictured.
const QSize editorSize(620, 1720);

class EditorGallerySession final : public AccountSession {
public:
    // Only userId follows this flag; the email and the token are given out either way. A
    // signed-out page therefore rests on the missing user id alone.
    bool signedIn = true;
    std::optional<QString> userId() const override
    {
        return signedIn ? std::optional(QStringLiteral("uid-gallery")) : std::nullopt;
    }
    std::optional<QString> userEmail() const override { return QStringLiteral("gallery@example.com"); }
    quint64 sessionNumber() const override { return 1; }
    QCoro::Task<std::optional<QString>> validAccessToken() override
    {
        co_return std::optional<QString>(QStringLiteral("token"));
    }
};

// Holds the time at noon UTC on 1 December 2026, so a picture doesn't change with the day it is
// drawn. The October 2026 dates from eventDay all lie before it. The steady time never advances,
// so a duration measured with this clock is zero.
class EditorGalleryClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC); }
    SteadyTime steadyNow() const override { return {}; }
};

// Does nothing on purpose: the fixture needs a UIApplication, and drawing a page must not keep the
// machine awake.
struct EditorGalleryNoSleep final : SleepInhibitor {
    void acquire(const QString &) override {}
    void release() override {}
};

// Used by two routes: EditorFixture writes these into the friends cache as JSON, and editorPage
// tags the same records directly, so the tagged friends are also ones the list can offer.
const QList<FriendRecord> kGalleryFriends{
    {QStringLiteral("u-ann"), QStringLiteral("annie.r"), QStringLiteral("annie@example.com"), QStringLiteral("2026-01-01T00:00:00Z")},
    {QStringLiteral("u-ben"), QStringLiteral("benji"), QStringLiteral("ben@example.com"), QStringLiteral("2026-01-01T00:00:00Z")},
};

// Two published courses of the shelf, one with a skipped season.
const char *kGalleryShelf = R"({"race_routes": {
  "nyc-marathon": {"name": "New York City Marathon", "detail": "Five boroughs · 42.2 km",
    "geo": {"type": "LineString", "coordinates": [[-74.0596, 40.6033], [-73.9903, 40.6782], [-73.9542, 40.7303],
                                                  [-73.9301, 40.8007], [-73.9734, 40.7711]]},
    "raceDays": {"seasons": [{"label": "2020", "skipped": "Cancelled", "races": [{"date": "2020-11-01"}]},
                             {"label": "2023", "races": [{"date": "2023-11-05", "note": "Sunny and cool"}]},
                             {"label": "2024", "races": [{"date": "2024-11-03"}]}]}},
  "brooklyn-half": {"name": "Brooklyn Half",
    "geo": {"type": "LineString", "coordinates": [[-73.9615, 40.6712], [-73.9712, 40.6602], [-73.9746, 40.5755]]}}
}})";

// One cloud serves every page of the editor. It is made on the first call rather than as a global,
// so it starts only when a page is built, after main has made the application, and not at all when
// the name filter skips these pages.
DevCloud &editorCloud()
{
    static const auto cloud = [] {
        auto made = std::make_unique<DevCloud>();
        // Text that doesn't parse gives an empty object here, without an error, so a slip in the
        // JSON above shows up as a shelf with no courses.
        made->seed(QJsonDocument::fromJson(kGalleryShelf).object());
        return made;
    }();
    return *cloud;
}

// The id must be a well-formed UUID, as any other text becomes the null id. The owned archive's id
// is written out again in editorPage, which links it.
Archive galleryArchive(const char *id, const char *name, bool owner)
{
    Archive archive;
    archive.id = QUuid::fromString(QString::fromLatin1(id));
    archive.name = QString::fromLatin1(name);
    archive.isOwner = owner;
    return archive;
}

// Reading the addresses starts the cloud if it isn't running yet, so each fixture can build its
// configuration without a separate set-up step.
AppConfig editorConfig()
{
    AppConfig config;
    config.nominatimUrl = editorCloud().nominatimUrl();
    config.mapTilesUrl = editorCloud().mapTilesUrl();
    config.version = QStringLiteral("1.0");
    config.contactEmail = QStringLiteral("dev@loomvale.test");
    return config;
}

// The services behind one editor view. Members are built from top to bottom and destroyed in
// reverse, and many hold references to earlier ones, so a new member must stand below everything
// it is given. The views use these objects in place, which is why each page function ties the
// fixture's life to its view.
struct EditorFixture {
    explicit EditorFixture(bool withFriends = true)
    {
        // Without friends the cache keys stay unwritten, and the service starts with nothing to
        // show for the same signed-in user.
        if (withFriends) {
            QJsonArray cached;
            for (const FriendRecord &record : kGalleryFriends)
                cached.append(record.toJson());
            // The owner must be the id that EditorGallerySession gives, as it names the user the
            // cached list belongs to.
            defaults.setString(FriendsService::cacheOwnerKey, QStringLiteral("uid-gallery"));
            defaults.setData(FriendsService::friendsKey, QJsonDocument(cached).toJson(QJsonDocument::Compact));
        }
        // Comes after the cache is written, so the friends are already there when the service
        // takes up the session.
        friends.followSession();
        archives.setMyArchives({galleryArchive("{2B000000-0000-4000-8000-000000000001}", "Garden Nights", true)});
        archives.setJoinedArchives({galleryArchive("{2B000000-0000-4000-8000-000000000002}", "Tour Diary", false)});
    }

    // Stands first so that it is destroyed last: the folder is removed only after the defaults
    // kept in it are gone.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
    AppConfig config = editorConfig();
    HttpClient http;
    DatabaseClient database{http, editorCloud().databaseUrl()};
    EditorGallerySession session;
    EditorGalleryClock clock;
    FirebaseInviteService invites{database, clock};
    ArchiveManager archives{defaults, invites};
    EventStore events{defaults};
    Telemetry telemetry{database, QStringLiteral("41"), QStringLiteral("2.3"), clock};
    HostRequestPacer pacer{1ms};
    PlaceSearch places{http, config, pacer};
    UIApplication application{std::make_unique<EditorGalleryNoSleep>()};
    LVBlockList blocks;
    UsernameService usernames{database, session, defaults, clock};
    NotificationLedger ledger{database, session, blocks, clock};
    FriendsService friends{database, session, usernames, ledger, blocks, defaults, clock};
    RaceShelf raceShelf{database};

    // Hands out references and pointers to the fixture's own members, so the result must not be
    // used after the fixture is gone. shelfPage changes its copy before building the view, which
    // leaves the fixture untouched.
    EventEditorServices services()
    {
        return {events, &archives, places, telemetry, session, config,
                EventTagServices{.friends = friends,
                                 .ledger = ledger,
                                 .picker = {usernames, config, application},
                                 .application = application,
                                 .clock = clock,
                                 .groupArchive = {}},
                &raceShelf};
    }
};

// The states are not all built alike. The first two values, noFriends, the two course states and
// regionPlaced leave editorPage early; the others go on from a chosen venue with times, a date and
// a linked archive.
enum class Editor {
    fresh,
    results,
    chosen,
    range,
    backwardRange,
    allTime,
    tagged,
    noFriends,
    course,
    courseProblem,
    regionPlaced,
    signedOut,
};

// A loop of a park's drives with a long straight finish, as a watch records it.
QByteArray parkCourseGpx()
{
    // Each pair is latitude then longitude, the reverse of the shelf's GeoJSON above. The last
    // point lies about 260 m from the first, so the course isn't closed and its start and finish
    // are separate places.
    const double points[][2] = {{40.7644, -73.9735}, {40.7681, -73.9790}, {40.7745, -73.9752}, {40.7803, -73.9700},
                                {40.7862, -73.9650}, {40.7931, -73.9588}, {40.7968, -73.9535}, {40.7921, -73.9500},
                                {40.7850, -73.9560}, {40.7772, -73.9620}, {40.7703, -73.9668}, {40.7660, -73.9712}};
    QByteArray gpx = "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><name>Park Loop</name><trkseg>\n";
    for (const auto &point : points)
        gpx += QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\"/>\n").arg(point[0], 0, 'f', 4).arg(point[1], 0, 'f', 4).toUtf8();
    return gpx + "</trkseg></trk></gpx>\n";
}

// Noon in the calendar's own zone keeps the date clear of midnight, so it reads as the same day
// there. The day must exist in October: 20 gives 20 October 2026, while 32 would give an invalid
// date.
QDateTime eventDay(int day)
{
    return QDateTime(QDate(2026, 10, day), QTime(12, 0), appCalendar().timeZone);
}

// Drives the controller through the steps a user would take and stops where the wanted state is
// reached. Searches are answered through the event loop, so each is followed by a wait of up to 10
// seconds; when that runs out, the page goes on with what has arrived.
EventEditorView *editorPage(Editor state)
{
    auto fixture = std::make_shared<EditorFixture>(state != Editor::noFriends);
    // Set before the view is built, so the view finds the right session from the start.
    fixture->session.signedIn = state != Editor::signedOut;
    auto *view = new EventEditorView(fixture->services(), std::nullopt);
    // The empty slot holds a share of the fixture. The connection lasts as long as the view, so
    // the services outlive the view's own destructor and are freed with it.
    QObject::connect(view, &QObject::destroyed, [fixture] {});
    EventEditorController &editor = view->controller();
    if (state == Editor::fresh || state == Editor::noFriends)
        return view;
    // No venue is searched for or chosen here: the placed region alone has to make the venue
    // optional.
    if (state == Editor::regionPlaced) {
        EventAreaController &area = editor.area();
        area.selectAreaMode(EventAreaRules::AreaMode::region);
        area.setRegionQuery(QStringLiteral("Brooklyn"));
        area.runRegionSearch();
        // The wait runs the event loop, without which the reply could not come in. It ends when
        // the search does, whether or not anything was found, hence the check before the first
        // result is taken.
        QTest::qWaitFor([&] { return !area.isRegionSearching(); }, 10000);
        if (!area.regionResults().isEmpty())
            area.chooseRegion(area.regionResults().first());
        return view;
    }
    // The course is read from bytes in memory, so this branch needs neither a venue nor a search.
    if (state == Editor::course || state == Editor::courseProblem) {
        editor.setEventName(QStringLiteral("Park Loop 10K"));
        editor.area().selectAreaMode(EventAreaRules::AreaMode::gpx);
        editor.course().apply(GpxCourseFile::readBytes(parkCourseGpx(), QStringLiteral("park_loop-10k.gpx")));
        // Applied on top of the good course from the line above, so the picture shows the form
        // after a failed second file. This one has a single waypoint and no track.
        if (state == Editor::courseProblem)
            editor.course().apply(GpxCourseFile::readBytes("<gpx><wpt lat=\"40.7\" lon=\"-73.9\"/></gpx>",
                                                           QStringLiteral("waypoints.gpx")));
        return view;
    }
    editor.setEventName(QStringLiteral("Knicks Home Opener"));
    editor.setSearchText(state == Editor::results ? QStringLiteral("Park") : QStringLiteral("Madison Square Garden"));
    // The search is a coroutine; connecting it to the view with an empty callback lets it run on
    // while the next line waits for its end.
    QCoro::connect(editor.searchVenues(), view, [] {});
    QTest::qWaitFor([&] { return !editor.isSearching(); }, 10000);
    if (state == Editor::results)
        return view;
    // Takes the first result, so it has to come after the wait; before it, the list would not be
    // filled.
    editor.selectVenue(0);
    editor.setHasStartTime(true);
    editor.setHasEndTime(true);
    editor.setSelectedDate(eventDay(20));
    if (state == Editor::range || state == Editor::backwardRange) {
        editor.setDateMode(EventEditorText::DateMode::range);
        // The start is the 20th in both states: 22 gives a range of three calendar days, 18 an end
        // two days before the start.
        editor.setEndDate(eventDay(state == Editor::range ? 22 : 18));
    }
    // Switched last, over a date and both times already set, so the picture shows how all-time
    // mode treats values entered earlier.
    if (state == Editor::allTime)
        editor.setDateMode(EventEditorText::DateMode::allTime);
    // This is the id of "Garden Nights", the archive the fixture marks as owned; the two strings
    // have to stay the same.
    editor.toggleArchiveLink(QUuid::fromString(QStringLiteral("{2B000000-0000-4000-8000-000000000001}")));
    if (state == Editor::tagged) {
        editor.addTaggedFriends(kGalleryFriends);
        editor.setCreateFriendsArchive(true);
    }

    return view;
}

// The map's tiles are fetched before the page is drawn.
QWidget *withTiles(EventEditorView *view)
{
    // The size comes first because it decides how much of the map is in view, and so which tiles
    // it needs.
    view->resize(editorSize);
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    // Delivers the pending layout events, so that the map has its place and can ask for tiles.
    // Otherwise the count below could be zero simply because nothing had been requested yet.
    QCoreApplication::sendPostedEvents();
    const auto *tiles = view->map()->findChild<MapTileSource *>();
    // A map without a tile source is not waited for. Running out of time only prints a warning,
    // and the page is still drawn with the tiles that came.
    if (tiles && !QTest::qWaitFor([tiles] { return tiles->requestsUnderWay() == 0; }, 20000))
        qWarning("map tiles still loading after 20 s");
    return view;
}

// regionResults needs no venue. The other four search for one first, as drawing starts from its
// pin and the outline and cushion belong to it.
enum class Area { drawing, drawn, outline, cushionCircle, regionResults };

// A square stroke round the point, about a kilometre a side.
QList<GeoCoordinate> strokeAround(GeoCoordinate centre)
{
    // In degrees. A side of 0.01 degrees of latitude is about 1.1 km. A degree of longitude is
    // shorter at New York's latitude, by a factor of about 0.76, so the 1.3 below widens the box
    // until it looks square on the map.
    constexpr double half = 0.005;
    QList<GeoCoordinate> points;
    const GeoCoordinate corners[] = {{centre.latitude - half, centre.longitude - half * 1.3},
                                     {centre.latitude - half, centre.longitude + half * 1.3},
                                     {centre.latitude + half, centre.longitude + half * 1.3},
                                     {centre.latitude + half, centre.longitude - half * 1.3}};
    // Each side adds its starting corner and five points towards the next, but not the end corner,
    // which the next side adds. That makes 24 points with no corner doubled, and the stroke stops
    // one step short of where it began.
    for (int side = 0; side < 4; ++side) {
        const GeoCoordinate from = corners[side];
        const GeoCoordinate to = corners[(side + 1) % 4];
        for (int step = 0; step < 6; ++step)
            points.append({from.latitude + (to.latitude - from.latitude) * step / 6,
                           from.longitude + (to.longitude - from.longitude) * step / 6});
    }
    return points;
}

EventEditorView *areaPage(Area state)
{
    auto fixture = std::make_shared<EditorFixture>();
    // Only the first six services are given; the tag services and the course shelf keep their
    // defaults, since these pages are about the match area.
    auto *view = new EventEditorView({fixture->events, &fixture->archives, fixture->places, fixture->telemetry,
                                      fixture->session, fixture->config},
                                     std::nullopt);
    QObject::connect(view, &QObject::destroyed, [fixture] {});
    EventEditorController &editor = view->controller();
    EventAreaController &area = editor.area();
    editor.setEventName(QStringLiteral("Rooftop Set"));
    if (state != Area::regionResults) {
        // The name decides which match area appears later: both venue states run the same steps,
        // and only the building data found for the venue tells outline from cushion circle.
        editor.setSearchText(state == Area::cushionCircle ? QStringLiteral("Terminal 5")
                                                           : QStringLiteral("Madison Square Garden"));
        QCoro::connect(editor.searchVenues(), view, [] {});
        QTest::qWaitFor([&] { return !editor.isSearching(); }, 10000);
        editor.selectVenue(0);
    }
    switch (state) {
    case Area::drawing:
    case Area::drawn: {
        area.selectAreaMode(EventAreaRules::AreaMode::draw);
        area.setDrawTool(EventAreaRules::DrawTool::shape);
        // The pin is read without a check, which relies on the venue selected above having set it.
        const QList<GeoCoordinate> stroke = strokeAround(*area.pin());
        // The first 15 of the 24 points cover two whole sides (12 points) and the start of the
        // third, so the unfinished stroke is plainly open.
        for (GeoCoordinate point : state == Area::drawing ? stroke.mid(0, 15) : stroke)
            area.appendDrawPoint(point);
        // Only the drawn state ends the stroke; the drawing state is left in the middle of it.
        if (state == Area::drawn)
            area.finishDrawing();
        break;
    }
    case Area::outline:
    case Area::cushionCircle:
        area.selectAreaMode(EventAreaRules::AreaMode::venue);
        // Waits for the answer, not for an outline: a venue without one also counts as checked,
        // and that is the cushion circle's case.
        QTest::qWaitFor([&] { return area.outlineChecked(); }, 10000);
        break;
    case Area::regionResults:
        area.selectAreaMode(EventAreaRules::AreaMode::region);
        area.setRegionQuery(QStringLiteral("Brooklyn"));
        area.runRegionSearch();
        // The results are left unchosen, unlike in editorPage's regionPlaced state, so the list
        // itself stays in the picture.
        QTest::qWaitFor([&] { return !area.isRegionSearching(); }, 10000);
        break;
    }
    return view;
}

// The match-area card, scrolled into view.
QWidget *showingArea(EventEditorView *view)
{
    // Has to come before the scrolling, since it sizes and lays out the view, and a scroll
    // position worked out earlier would rest on old geometry.
    withTiles(view);
    if (auto *scroll = view->findChild<QScrollArea *>())
        scroll->ensureWidgetVisible(view->findChild<QWidget *>(QStringLiteral("matchArea")), 0, 0);
    return view;
}

// "Add Event" and what is under it, scrolled into view.
QWidget *showingSave(EventEditorView *view)
{
    withTiles(view);
    // The card is found by its object name, so a renamed button would no longer be brought into
    // view. The margin of 200 pixels below it makes room for the text under the button.
    if (auto *scroll = view->findChild<QScrollArea *>())
        scroll->ensureWidgetVisible(view->findChild<QWidget *>(QStringLiteral("save")), 0, 200);
    return view;
}

// The map after a plain turn of the wheel over it, which scrolls the page
// and says how to zoom.
QWidget *wheelTurned(EventEditorView *view)
{
    // Brings the match area into view and lets the tiles load first, so the turn meets a map that
    // is laid out and filled.
    showingArea(view);
    MapView *map = view->map();
    const QPointF middle(map->width() / 2.0, map->height() / 2.0);
    // An angle of -120 is one notch of a common wheel, turned towards the user. No modifier is
    // held, which is what makes it a plain turn. The event needs the same point twice, in the
    // map's coordinates and in global ones.
    QWheelEvent turn(middle, map->mapToGlobal(middle), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                     false);
    // Sent rather than posted, so the map has handled the turn before the page is returned for
    // drawing.
    QCoreApplication::sendEvent(map, &turn);
    return view;
}

enum class Shelf { picked, unpicked, failed };

EventEditorView *shelfPage(Shelf state)
{
    auto fixture = std::make_shared<EditorFixture>();
    EventEditorServices services = fixture->services();
    if (state == Shelf::failed) {
        services.raceShelf = nullptr; // reads nothing, as when the shelf can't be reached
    } else {
        // Made out for the same user id and email as the session. The other page functions set no
        // token provider; here the shelf is read from the database, so the client gets one before
        // the view is built.
        const QString token = editorCloud().mintToken(QStringLiteral("uid-gallery"), QStringLiteral("gallery@example.com"));
        // The provider outlives this function, so it keeps its own copy of the token.
        fixture->database.setAccessTokenProvider([token]() -> QCoro::Task<QString> { co_return token; });
    }
    auto *view = new EventEditorView(services, std::nullopt);
    QObject::connect(view, &QObject::destroyed, [fixture] {});
    EventEditorController &editor = view->controller();
    EventAreaController &area = editor.area();
    editor.setEventName(QStringLiteral("Marathon"));
    area.selectAreaMode(EventAreaRules::AreaMode::library);
    QTest::qWaitFor([&] { return area.courseShelf().isLoaded(); }, 10000);
    if (state == Shelf::picked) {
        // The key is the one in kGalleryShelf. If the shelf didn't load or lacks the course,
        // nothing is picked and the page looks like the unpicked one.
        if (const std::optional<ShelfCourse> marathon = area.courseShelf().course(QStringLiteral("nyc-marathon")))
            area.pickCourse(*marathon);
    }
    return view;
}

// These constants only register their pages during start-up; a builder runs when its page is
// drawn. The pages from here to the course problem are about the match area, so they scroll to it,
// while most of the later ones are drawn from the top of the form.
const GalleryPage shelfPickedPage("event_editor/course_shelf", editorSize, [] { return showingArea(shelfPage(Shelf::picked)); });
const GalleryPage shelfUnpickedPage("event_editor/course_shelf_unpicked", editorSize,
                                    [] { return showingArea(shelfPage(Shelf::unpicked)); });
const GalleryPage shelfFailedPage("event_editor/course_shelf_failed", editorSize,
                                  [] { return showingArea(shelfPage(Shelf::failed)); });
const GalleryPage drawingPage("event_editor/area_drawing", editorSize, [] { return showingArea(areaPage(Area::drawing)); });
const GalleryPage drawnPage("event_editor/area_drawn", editorSize, [] { return showingArea(areaPage(Area::drawn)); });
const GalleryPage outlinePage("event_editor/venue_outline", editorSize, [] { return showingArea(areaPage(Area::outline)); });
const GalleryPage cushionPage("event_editor/venue_cushion_circle", editorSize,
                              [] { return showingArea(areaPage(Area::cushionCircle)); });
const GalleryPage regionPage("event_editor/region_results", editorSize,
                             [] { return showingArea(areaPage(Area::regionResults)); });
const GalleryPage coursePage("event_editor/gpx_course", editorSize, [] { return showingArea(editorPage(Editor::course)); });
const GalleryPage courseProblemPage("event_editor/gpx_course_problem", editorSize,
                                    [] { return showingArea(editorPage(Editor::courseProblem)); });

const GalleryPage freshPage("event_editor/new", editorSize, [] { return withTiles(editorPage(Editor::fresh)); });
const GalleryPage resultsPage("event_editor/venue_results", editorSize, [] { return withTiles(editorPage(Editor::results)); });
const GalleryPage chosenPage("event_editor/single_date_with_times", editorSize, [] { return withTiles(editorPage(Editor::chosen)); });
const GalleryPage rangePage("event_editor/date_range", editorSize, [] { return withTiles(editorPage(Editor::range)); });
const GalleryPage backwardPage("event_editor/date_range_backward", editorSize,
                               [] { return withTiles(editorPage(Editor::backwardRange)); });
const GalleryPage taggedPage("event_editor/tag_friends", editorSize, [] { return withTiles(editorPage(Editor::tagged)); });
const GalleryPage noFriendsPage("event_editor/tag_no_friends", editorSize,
                                [] { return withTiles(editorPage(Editor::noFriends)); });
const GalleryPage regionPlacedPage("event_editor/venue_optional", editorSize,
                                  [] { return withTiles(editorPage(Editor::regionPlaced)); });
// Scrolls to the save button instead, because that is where being signed out shows.
const GalleryPage signedOutPage("event_editor/signed_out", editorSize,
                                [] { return showingSave(editorPage(Editor::signedOut)); });
const GalleryPage wheelHintPage("event_editor/map_wheel_hint", editorSize,
                                [] { return wheelTurned(editorPage(Editor::chosen)); });
const GalleryPage allTimePage("event_editor/all_time", editorSize, [] { return withTiles(editorPage(Editor::allTime)); });

} // namespace
