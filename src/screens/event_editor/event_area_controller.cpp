/*
 * Holds the editor's match area: the mode, the draft area, the pin, the drawing in progress and
 * the region search. Setters change this state and emit changed, and fitCamera separately emits
 * the region the map should show. Place look-ups run as coroutines, so their answers can arrive
 * after the mode or the pin has changed; a running flag and a pin generation counter decide
 * whether an outline answer still counts. Code that may move the pin takes its key first and calls
 * pinMoved afterwards.
 */
#include "screens/event_editor/event_area_controller.h"

#include "platform/horizontal_trim.h"

#include <QPointer>

using namespace EventAreaRules;

EventAreaController::EventAreaController(PlaceSearch &places, RaceShelf *raceShelf, QObject *parent)
    : QObject(parent)
    , m_places(places)
    , m_courseShelf(new EventCourseShelf(raceShelf, this))
{
    // Passes the shelf's own changes on as this object's, so listeners need only one signal.
    connect(m_courseShelf, &EventCourseShelf::changed, this, &EventAreaController::changed);
}

// Selecting a mode always drops an unfinished drawing, but the draft goes only when the mode
// really changes. Choosing the current mode again keeps the draft, yet starts a fresh outline
// look-up in venue mode and empties the results in region mode.
void EventAreaController::selectAreaMode(AreaMode mode)
{
    const AreaMode previous = m_mode;
    m_mode = mode;
    m_drawTool = DrawTool::off;
    m_drawPoints.clear();
    if (mode != AreaMode::library) {
        m_courseRaces.clear();
        m_courseDaysNote.reset();
    }
    if (mode != previous) {
        m_draft.reset();
        m_courseLabel.reset();
        // A pin that came from a shape goes away with that shape. The new mode is already set, so
        // pinMoved acts for the mode being entered.
        if (m_pinFromShape) {
            const QString previousPin = pinKey(pin());
            m_manualPin.reset();
            m_pinFromShape = false;
            pinMoved(previousPin);
        }
    }
    switch (mode) {
    case AreaMode::venue:
        m_outlineChecked = false;
        m_outlineFound = false;
        startOutlineLookup();
        break;
    case AreaMode::region:
        m_regionResults.clear();
        m_regionSearched = false;
        break;
    case AreaMode::library:
        // Loaded once per editor, also after a failure, which the panel shows.
        QCoro::connect(m_courseShelf->load(), this, [] {});
        break;
    case AreaMode::pin:
    case AreaMode::draw:
    case AreaMode::gpx:
        break;
    }
    fitCamera();
    emit changed();
}

void EventAreaController::setRadiusKm(double radiusKm)
{
    m_radiusKm = radiusKm;
    emit changed();
}

void EventAreaController::setVenue(const std::optional<ChosenVenue> &venue)
{
    const QString previousPin = pinKey(pin());
    m_venue = venue;
    pinMoved(previousPin);
    emit changed();
}

// A chosen venue takes precedence over the placed pin. The placed one is kept underneath and
// counts again once the venue is removed.
std::optional<GeoCoordinate> EventAreaController::pin() const
{
    if (m_venue)
        return m_venue->point;
    return m_manualPin;
}

// Does nothing while a venue is chosen. It does not emit changed, which is left to the caller once
// the rest of its state is in place.
void EventAreaController::placeShapePin(GeoCoordinate point)
{
    if (m_venue)
        return;
    const QString previousPin = pinKey(pin());
    m_manualPin = point;
    m_pinFromShape = true;
    pinMoved(previousPin);
}

void EventAreaController::clearPlacedPin()
{
    if (!m_manualPin)
        return;
    const QString previousPin = pinKey(pin());
    m_manualPin.reset();
    m_pinFromShape = false;
    pinMoved(previousPin);
    emit changed();
}

void EventAreaController::pinMoved(const QString &previousKey)
{
    if (pinKey(pin()) == previousKey)
        return;
    // Marks any look-up still under way as belonging to the old pin; lookUpOutline compares this
    // number when its answer arrives.
    ++m_pinGeneration;
    if (m_mode == AreaMode::venue)
        restartOutlineLookup();
}

void EventAreaController::setDrawTool(DrawTool tool)
{
    m_drawTool = tool;
    m_drawPoints.clear();
    emit changed();
}

void EventAreaController::appendDrawPoint(GeoCoordinate coordinate)
{
    if (m_drawTool == DrawTool::off || !keepsDrawPoint(m_drawPoints, coordinate))
        return;
    m_drawPoints.append(coordinate);
    emit changed();
}

void EventAreaController::finishDrawing()
{
    if (m_drawTool == DrawTool::off)
        return;
    // If the points make no valid area, the previous draft, label and pin stay, but the tool is
    // disarmed all the same.
    if (const std::optional<DrawnArea> drawn = finishedDrawing(m_drawPoints, m_drawTool)) {
        m_draft = drawn->area;
        if (drawn->courseLabel)
            m_courseLabel = drawn->courseLabel;
        placeShapePin(drawn->start);
        fitCamera();
    }
    m_drawPoints.clear();
    m_drawTool = DrawTool::off;
    emit changed();
}

// Unlike clearDrawing, this keeps the draft and gives up only the stroke in progress.
void EventAreaController::cancelDrawing()
{
    m_drawPoints.clear();
    m_drawTool = DrawTool::off;
    emit changed();
}

void EventAreaController::clearDrawing()
{
    m_drawTool = DrawTool::off;
    m_drawPoints.clear();
    m_draft.reset();
    m_courseLabel.reset();
    emit changed();
}

void EventAreaController::setWidthChoice(int choice)
{
    if (choice < 0 || choice >= EventCourseText::widthOptions.size() || choice == m_widthChoice)
        return;
    m_widthChoice = choice;
    emit changed();
}

void EventAreaController::removeAreaPiece(int position)
{
    if (!m_draft || !m_draft->pieces || position < 0 || position >= m_draft->pieces->size())
        return;
    // Positions count from 0. Removing the only piece leaves an empty list in the draft, not a
    // missing one.
    m_draft->pieces->removeAt(position);
    emit changed();
}

void EventAreaController::loadCourse(const GpxCourseFile::Course &course)
{
    m_draft = courseArea(course);
    m_courseLabel = EventCourseText::courseLoadedText(course.lengthKm, course.name);
    // Course points are stored longitude first, while the pin takes latitude first: [-71.06,
    // 42.36] becomes latitude 42.36. If the first point has fewer than two numbers, the pin stays
    // where it was.
    if (!course.line.isEmpty() && course.line.first().size() >= 2)
        placeShapePin({course.line.first()[1], course.line.first()[0]});
    fitCamera();
    emit changed();
}

void EventAreaController::pickCourse(const ShelfCourse &course)
{
    m_draft = shelfCourseArea(course);
    m_courseLabel = EventCourseText::shelfCourseTitle(course);
    if (!course.coords.isEmpty() && course.coords.first().size() >= 2)
        placeShapePin({course.coords.first()[1], course.coords.first()[0]});
    fitCamera();
    m_courseRaces = course.heldRaces;
    m_courseDaysNote = EventCourseText::raceDaysNote(m_courseRaces.size());
    emit changed();
}

void EventAreaController::setCourseDaysNote(const QString &note)
{
    m_courseDaysNote = note;
    emit changed();
}

void EventAreaController::setCushionFeet(double feet)
{
    m_cushionFeet = feet;
    // Redraws the circle only when a look-up has finished without an outline; otherwise the new
    // cushion is just stored.
    applyVenueCircle();
    emit changed();
}

QString EventAreaController::lookupName() const
{
    return m_venue ? m_venue->name : QString();
}

void EventAreaController::startOutlineLookup()
{
    if (m_mode != AreaMode::venue || !pin() || m_lookupRunning)
        return;
    // Set before the coroutine starts, so a second request during the look-up returns early. If
    // the user leaves venue mode and comes back before the answer, with the pin unmoved, the first
    // look-up still serves.
    m_lookupRunning = true;
    QCoro::connect(lookUpOutline(), this, [] {});
}

void EventAreaController::restartOutlineLookup()
{
    m_outlineChecked = false;
    m_outlineFound = false;
    startOutlineLookup();
}

QCoro::Task<> EventAreaController::lookUpOutline()
{
    const GeoCoordinate at = *pin();
    const QString name = lookupName();
    const quint64 pinGeneration = m_pinGeneration;
    emit changed();
    QPointer<EventAreaController> self(this);
    const std::optional<GeoPayload> outline = co_await m_places.searchPlaces(name, at.latitude, at.longitude);
    // The controller may have been destroyed during the wait, so no member may be touched before
    // this check.
    if (!self)
        co_return;
    // Must be cleared before the restart below, which would otherwise be turned away as already
    // running.
    m_lookupRunning = false;
    if (pinGeneration != m_pinGeneration) {
        // The pin moved while the look-up ran: its answer is the old place's.
        startOutlineLookup();
        emit changed();
        co_return;
    }
    if (m_mode != AreaMode::venue) {
        // The user went on to another mode, whose area this must not replace.
        emit changed();
        co_return;
    }
    finishOutlineLookup(name, outline);
}

void EventAreaController::finishOutlineLookup(const QString &name, const std::optional<GeoPayload> &outline)
{
    // Both flags are set before applyVenueCircle, which returns early unless the outline was
    // checked and not found.
    m_outlineChecked = true;
    m_outlineFound = outline.has_value();
    if (outline)
        m_draft = outlineArea(name, *outline);
    else
        applyVenueCircle();
    fitCamera();
    emit changed();
}

void EventAreaController::applyVenueCircle()
{
    const std::optional<GeoCoordinate> at = pin();
    if (m_mode != AreaMode::venue || !at || !m_outlineChecked || m_outlineFound)
        return;
    m_draft = cushionCircle(lookupName(), *at, m_cushionFeet);
}

void EventAreaController::setRegionQuery(const QString &query)
{
    if (query == m_regionQuery)
        return;
    m_regionQuery = query;
    emit changed();
}

bool EventAreaController::canSearchRegions() const
{
    // Spaces around the query do not count: " a " is too short, "ab" is enough.
    return trimmedHorizontal(m_regionQuery).size() >= 2;
}

void EventAreaController::runRegionSearch()
{
    if (!canSearchRegions() || m_regionSearching)
        return;
    m_regionSearching = true;
    emit changed();
    QCoro::connect(searchRegions(trimmedHorizontal(m_regionQuery)), this, [] {});
}

// Takes the query by value so that the coroutine owns it; a reference to the caller's temporary
// would dangle once the search is awaited.
QCoro::Task<> EventAreaController::searchRegions(QString query)
{
    QPointer<EventAreaController> self(this);
    QList<PlaceHit> results = co_await m_places.searchPlaceAreas(query);
    if (!self)
        co_return;
    m_regionResults = std::move(results);
    m_regionSearching = false;
    m_regionSearched = true;
    emit changed();
}

void EventAreaController::chooseRegion(const PlaceHit &region)
{
    m_draft = regionArea(region);
    m_regionResults.clear();
    // Reset with the results, or the emptied list would read as a search that found nothing.
    m_regionSearched = false;
    m_regionQuery = region.name;
    placeShapePin({region.lat, region.lon});
    fitCamera();
    emit changed();
}

MapOverlays EventAreaController::mapOverlays() const
{
    // The qualifier is needed because this method has the same name and would hide the free
    // function.
    MapOverlays overlays = EventAreaRules::mapOverlays(m_draft, m_mode, pin(), m_radiusKm, m_drawPoints);
    // The venue chosen in the search stands on the map in every mode.
    if (m_venue)
        overlays.marker = m_venue->point;
    return overlays;
}

QString EventAreaController::mapCaption() const
{
    return EventAreaRules::mapCaption(m_drawTool, m_draft, m_mode);
}

void EventAreaController::fitCamera()
{
    // With nothing to fit, the last camera is kept and no signal goes out.
    const std::optional<MapRegion> region = fitRegion(m_draft, pin(), m_radiusKm);
    if (!region)
        return;
    m_camera = region;
    emit cameraFitted(*region);
}

AreaFields EventAreaController::fields() const
{
    // Filled by position, so the order must match AreaFields. The venue and the placed pin are
    // passed separately, not merged as in pin().
    return {m_mode, m_draft, m_venue, m_manualPin, m_radiusKm, m_cushionFeet, m_outlineFound, m_widthChoice};
}
