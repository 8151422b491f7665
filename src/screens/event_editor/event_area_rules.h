#pragma once

#include "invites/gpx_course_file.h"
#include "invites/place_search.h"
#include "geo/map_overlays.h"
#include "geo/map_projection.h"
#include "model/archive.h"
#include "model/area_payload.h"
#include "screens/event_editor/event_course_text.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// The match area's rules: which area modes are offered, what the map shows
// and where its camera looks, how a drawn stroke becomes an area, the areas
// of a building outline, a cushion circle, a region and a course file, and
// what a save stores of them. Areas hold [longitude, latitude] positions; the map's
// coordinates are latitude first.
namespace EventAreaRules {

enum class AreaMode { pin, venue, region, draw, library, gpx };
enum class DrawTool { off, shape, line };

inline const QList<AreaMode> allAreaModes{AreaMode::pin,  AreaMode::venue,   AreaMode::region,
                                          AreaMode::draw, AreaMode::library, AreaMode::gpx};
QString areaModeTitle(AreaMode mode);

// The modes offered as buttons: all six for a shelf course, for an event
// linked to no archive and for one linked to a sports archive; otherwise the
// two course modes are left out.
QList<AreaMode> availableAreaModes(const std::optional<AreaPayload> &draft, const QList<Archive> &allArchives,
                                   const QSet<QUuid> &selectedArchiveIds, bool hasArchiveManager);

// The outer ring of each polygon of the area, as map coordinates; rings of
// fewer than 3 coordinates are left out.
QList<QList<GeoCoordinate>> areaPolygons(const std::optional<AreaPayload> &draft);
// A line area's points; empty for any other geometry.
QList<GeoCoordinate> routeCoordinates(const std::optional<AreaPayload> &draft);
// A piece without a radius is drawn 150 m wide.
QList<MapCircle> areaPieces(const std::optional<AreaPayload> &draft);

// What the map draws: the area's rings, its line, its pieces, the pin's
// circle (Pin Drop only) and the stroke being drawn.
MapOverlays mapOverlays(const std::optional<AreaPayload> &draft, AreaMode mode,
                        const std::optional<GeoCoordinate> &pin, double radiusKm, const QList<GeoCoordinate> &stroke);

// Where the camera looks: the area's box × 1.4 (each span at least 0.004°),
// else the pin with spans of radius ÷ 111 × 3 (at least 0.004°), else none
// (the camera stays).
std::optional<MapRegion> fitRegion(const std::optional<AreaPayload> &draft, const std::optional<GeoCoordinate> &pin,
                                   double radiusKm);

QString mapCaption(DrawTool tool, const std::optional<AreaPayload> &draft, AreaMode mode);

// Whether a drawn coordinate is kept: points closer than 8 m to the last one
// kept are dropped.
bool keepsDrawPoint(const QList<GeoCoordinate> &points, GeoCoordinate next);

// A finished stroke: an area ("draw") or route ("route") to replace the
// draft, the route's summary line and the pin it places; none when the
// stroke is discarded (fewer than 3 points, a shape that doesn't close into
// 4 positions).
struct DrawnArea {
    AreaPayload area;
    std::optional<QString> courseLabel;
    GeoCoordinate start; // the first kept point
};
std::optional<DrawnArea> finishedDrawing(const QList<GeoCoordinate> &points, DrawTool tool);

// The building outline found for a venue, and the circle of the cushion's
// size round the pin when none was found.
AreaPayload outlineArea(const QString &venueName, const GeoPayload &outline);
AreaPayload cushionCircle(const QString &venueName, GeoCoordinate pin, double cushionFeet);
AreaPayload regionArea(const PlaceHit &region);
// A course read from a file: a route with the file's cleaned name, the
// thinned line and its start and finish pieces.
AreaPayload courseArea(const GpxCourseFile::Course &course);
// A shelf course's route: its name, its stored line with start and finish
// pieces, and its id, which marks the area as a shelf course.
AreaPayload shelfCourseArea(const ShelfCourse &course);
// The label of a venue's area: its name, or "This venue".
QString venueAreaLabel(const QString &venueName);
double cushionKm(double cushionFeet);
// The pin as text to compare ("%.5f,%.5f"); empty without a pin.
QString pinKey(const std::optional<GeoCoordinate> &pin);

// The chosen venue as the save sees it.
struct ChosenVenue {
    QString name;
    GeoCoordinate point;
};

// What the form holds of its area when it is saved.
struct AreaFields {
    AreaMode mode = AreaMode::pin;
    std::optional<AreaPayload> draft;
    std::optional<ChosenVenue> venue;
    std::optional<GeoCoordinate> manualPin;
    double radiusKm = 1.0;
    double cushionFeet = 250;
    bool outlineFound = false;
    int widthChoice = EventCourseText::defaultWidthChoice;
};

// A mode other than Pin Drop with a drafted geometry.
bool hasDrawnArea(const AreaFields &fields);
// The drafted area's label when it has one.
std::optional<QString> areaLabel(const AreaFields &fields);
// The event's place: a drawn route's first point, a drawn area's box
// centre, else the venue, else the manual pin, else 0, 0.
GeoCoordinate areaCoordinate(const AreaFields &fields);
// The area the event stores: none in Pin Drop or without a geometry; a venue
// outline keeps its cushion (0 for a cushion circle); a route gets the
// counting-zone width of the width choice; other kinds than venue gain the
// chosen venue as a 0.25 km piece (once).
std::optional<AreaPayload> areaToStore(const AreaFields &fields);
// The event's radius: the slider's without an area, 0 for a route, else the
// radius that encloses the area round the event's place.
double storedRadiusKm(const AreaFields &fields);

inline const QString drawPanelNote = QStringLiteral(
    "Press down on the map and draw — release to finish. An area closes into a shape; a route gets the width picker.");
inline const QString drawAreaButton = QStringLiteral("Draw an area");
inline const QString drawRouteButton = QStringLiteral("Draw a route");
inline const QString clearButton = QStringLiteral("Clear");
inline const QString drawnAreaLabel = QStringLiteral("Your drawn area");
inline const QString drawnRouteLabel = QStringLiteral("Your drawn route");
inline const QString venueNoPinNote =
    QStringLiteral("Find the venue in the search box above first, then set how far past the building still counts.");
inline const QString outlineLookingUp = QStringLiteral("Looking up the building outline…");
inline const QString cushionTitle = QStringLiteral("SIDEWALK CUSHION");
inline const QString noOutlineNote =
    QStringLiteral("No published outline for this one — we're using a circle that size around the venue instead.");
inline const QString regionPlaceholder = QStringLiteral("Search a place — e.g. Manhattan or 11249");
inline const QString regionSearchButton = QStringLiteral("Search");
inline const QString regionSearching = QStringLiteral("Searching…");
inline const QString regionNothingNote = QStringLiteral(
    "Nothing with a real boundary came back for that. Try the plain name — \"Brooklyn\", \"Huntington\", a zip code.");
// "250 ft around the building".
QString cushionText(double cushionFeet);
// The armed tool as the map's badge says it.
QString armedToolText(DrawTool tool);

} // namespace EventAreaRules
