#pragma once

#include "invites/place_search.h"
#include "geo/map_projection.h"
#include "model/area_payload.h"
#include "screens/event_editor/event_area_rules.h"
#include "screens/event_editor/event_course_shelf.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The event editor's match area: the area mode, the area drafted in it, the
// pin's radius, drawing on the map, the building outline of the chosen venue
// with its sidewalk cushion, the region search, a route's counting-zone
// width and start and finish pieces, and where the map looks. A course read
// from a file (EventCourse) lands here too, and so does a course picked from
// the course shelf, with the races held on it for the save.
//
// The pin is the chosen venue's point, else a point placed by a drawing or a
// picked region. An outline look-up belongs to the pin it started for: when
// the pin moves while one runs, its answer is dropped and the look-up starts
// again for the new pin, so one venue's outline never lands on another.
class EventAreaController : public QObject {
    Q_OBJECT
public:
    using AreaMode = EventAreaRules::AreaMode;
    using DrawTool = EventAreaRules::DrawTool;

    // Without a `raceShelf` the course shelf loads empty.
    explicit EventAreaController(PlaceSearch &places, RaceShelf *raceShelf = nullptr, QObject *parent = nullptr);

    AreaMode mode() const { return m_mode; }
    // A mode button: stops any drawing, drops the area and a pin a shape
    // placed when the mode changes, and starts the mode's own work (the
    // course shelf is fetched the first time). Any mode but the shelf's drops
    // a shelf course's races.
    void selectAreaMode(AreaMode mode);
    const std::optional<AreaPayload> &draft() const { return m_draft; }
    const std::optional<QString> &courseLabel() const { return m_courseLabel; }

    double radiusKm() const { return m_radiusKm; }
    void setRadiusKm(double radiusKm);

    // The venue chosen in the venue search (none after "Change"), and the
    // name its areas are labelled with.
    void setVenue(const std::optional<EventAreaRules::ChosenVenue> &venue);
    const std::optional<EventAreaRules::ChosenVenue> &venue() const { return m_venue; }
    std::optional<GeoCoordinate> pin() const;
    const std::optional<GeoCoordinate> &manualPin() const { return m_manualPin; }
    bool pinFromShape() const { return m_pinFromShape; }
    // Moves the pin to a drawing's start or a region's point, unless a venue
    // is chosen.
    void placeShapePin(GeoCoordinate point);
    // Drops a point a drawing, region or course placed; a chosen venue stays.
    void clearPlacedPin();

    // Drawing.
    DrawTool drawTool() const { return m_drawTool; }
    const QList<GeoCoordinate> &drawPoints() const { return m_drawPoints; }
    void setDrawTool(DrawTool tool);
    void appendDrawPoint(GeoCoordinate coordinate);
    void finishDrawing();
    // Escape: the stroke is dropped and the tool put away; the area stays.
    void cancelDrawing();
    void clearDrawing();

    // A route, drawn or read from a file: its counting-zone width (an index
    // into EventCourseText::widthOptions, kept across routes) and its pieces.
    int widthChoice() const { return m_widthChoice; }
    void setWidthChoice(int choice);
    // Removes one piece of the area; nothing for a position out of range.
    void removeAreaPiece(int position);
    // A course read from a file becomes the area, announced in the course
    // label; the pin moves to its start and the map frames it.
    void loadCourse(const GpxCourseFile::Course &course);

    // The course shelf, and a course picked from it: the route becomes the
    // area, the pin moves to its start and the map frames it.
    EventCourseShelf &courseShelf() const { return *m_courseShelf; }
    void pickCourse(const ShelfCourse &course);
    // The picked course's held races, newest first, from which the save
    // makes its race days; empty for any other area.
    const QList<HeldRace> &courseRaces() const { return m_courseRaces; }
    // What the save will make, or made, of those races.
    const std::optional<QString> &courseDaysNote() const { return m_courseDaysNote; }
    void setCourseDaysNote(const QString &note);

    // The building outline and its cushion.
    double cushionFeet() const { return m_cushionFeet; }
    void setCushionFeet(double feet);
    bool isOutlineLookupRunning() const { return m_lookupRunning; }
    bool outlineChecked() const { return m_outlineChecked; }
    bool outlineFound() const { return m_outlineFound; }
    void startOutlineLookup();

    // The region search.
    QString regionQuery() const { return m_regionQuery; }
    void setRegionQuery(const QString &query);
    bool canSearchRegions() const;
    bool isRegionSearching() const { return m_regionSearching; }
    bool regionSearched() const { return m_regionSearched; }
    const QList<PlaceHit> &regionResults() const { return m_regionResults; }
    void runRegionSearch();
    void chooseRegion(const PlaceHit &region);

    // What the map draws and what its caption says.
    MapOverlays mapOverlays() const;
    QString mapCaption() const;
    // Frames the area or the pin; the map follows through cameraFitted.
    void fitCamera();
    const std::optional<MapRegion> &camera() const { return m_camera; }

    // The area fields a save reads.
    EventAreaRules::AreaFields fields() const;

Q_SIGNALS:
    void changed();
    void cameraFitted(const MapRegion &region);

private:
    QString lookupName() const;
    void pinMoved(const QString &previousKey);
    void restartOutlineLookup();
    QCoro::Task<> lookUpOutline();
    void finishOutlineLookup(const QString &name, const std::optional<GeoPayload> &outline);
    void applyVenueCircle();
    QCoro::Task<> searchRegions(QString query);

    PlaceSearch &m_places;
    AreaMode m_mode = AreaMode::pin;
    std::optional<AreaPayload> m_draft;
    std::optional<QString> m_courseLabel;
    EventCourseShelf *m_courseShelf;
    QList<HeldRace> m_courseRaces;
    std::optional<QString> m_courseDaysNote;
    double m_radiusKm = 1.0;
    std::optional<EventAreaRules::ChosenVenue> m_venue;
    std::optional<GeoCoordinate> m_manualPin;
    bool m_pinFromShape = false;
    quint64 m_pinGeneration = 0; // counts moves of the pin; an outline answers the one it started for
    DrawTool m_drawTool = DrawTool::off;
    QList<GeoCoordinate> m_drawPoints;
    int m_widthChoice = EventCourseText::defaultWidthChoice;
    double m_cushionFeet = 250;
    bool m_lookupRunning = false;
    bool m_outlineChecked = false;
    bool m_outlineFound = false;
    QString m_regionQuery;
    QList<PlaceHit> m_regionResults;
    bool m_regionSearching = false;
    bool m_regionSearched = false;
    std::optional<MapRegion> m_camera;
};
