/*
 * Holds what the event form has entered and turns it into stored events. The venue search, the
 * area controller and the course import feed the same form, and stateChanged tells listeners to
 * read it again. save() checks the input, composes one event from it and stores either that event
 * or one for each held race that is new, then links what it stored into archives, notifies tagged
 * friends and ends with one of two signals. A chosen venue is mirrored into the area controller,
 * whose fields give the saved place, radius and area.
 */
#include "screens/event_editor/event_editor_controller.h"

#include "account/friends_service.h"
#include "account/notification_ledger.h"
#include "account/telemetry.h"
#include "account/username_service.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "platform/account_session.h"
#include "platform/clock.h"
#include "screens/event_editor/event_area_rules.h"
#include "screens/event_editor/event_course_text.h"
#include "screens/event_editor/event_race_days.h"
#include "screens/event_editor/event_tag_rules.h"

#include <QPointer>

EventEditorController::EventEditorController(EventEditorServices services, std::optional<QUuid> owningArchiveId,
                                             const QDateTime &now, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_owningArchiveId(owningArchiveId)
    , m_area(new EventAreaController(services.places, services.raceShelf, this))
    , m_course(new EventCourse(*m_area, this))
{
    connect(m_area, &EventAreaController::changed, this, &EventEditorController::stateChanged);
    connect(m_course, &EventCourse::changed, this, &EventEditorController::stateChanged);
    connect(m_course, &EventCourse::courseLoaded, this, &EventEditorController::takeCourseDescription);
    m_dates.selectedDate = now;
    m_dates.endDate = now;
    m_dates.startTime = EventEditorText::todayAt(now, 19, 30);
    m_dates.endTime = EventEditorText::todayAt(now, 23, 0);
    // Taken after the defaults are set: hasUnsavedInput() compares against this copy, and an
    // earlier one would make an untouched form look edited.
    m_openingDates = m_dates;
}

void EventEditorController::setEventName(const QString &name)
{
    m_eventName = name;
    emit stateChanged();
}

void EventEditorController::setSearchText(const QString &text)
{
    // Setting the same text again must not clear a placed pin.
    if (text == m_searchText)
        return;
    m_searchText = text;
    if (!m_selectedVenue)
        m_area->clearPlacedPin();
    emit stateChanged();
}

QCoro::Task<> EventEditorController::searchVenues()
{
    if (!canSearch())
        co_return;
    // Each search takes the next number and keeps it across the wait. If search 1 answers after
    // search 2 has begun, 1 no longer equals the counter and its reply is dropped.
    const quint64 generation = ++m_searchGeneration;
    m_searching = true;
    emit stateChanged();
    // The pointer has to be tested before the counter, which is a member and gone with the
    // controller.
    QPointer<EventEditorController> self(this);
    const VenueLookup lookup = co_await m_services.places.searchVenues(m_searchText);
    // The sheet may have closed meanwhile, or a newer search started.
    if (!self || generation != m_searchGeneration)
        co_return;
    // Only the newest search gets here, so a dropped reply cannot end the busy state of the search
    // that replaced it.
    m_searching = false;
    m_searched = true;
    m_searchFailed = lookup.failed;
    m_results = lookup.venues;
    emit stateChanged();
}

void EventEditorController::selectVenue(int row)
{
    if (row < 0 || row >= m_results.size())
        return;
    const VenueHit venue = m_results.at(row);
    m_selectedVenue = venue;
    m_venueName = venue.name.isEmpty() ? QStringLiteral("Unknown Venue") : venue.name;
    // Written directly and not through setSearchText(), which would emit stateChanged before the
    // choice is complete.
    m_searchText = venue.name;
    m_area->setVenue(EventAreaRules::ChosenVenue{venue.name, {venue.lat, venue.lon}});
    m_results.clear();
    m_searched = false;
    // A reply still on its way belongs to a search the choice has ended.
    ++m_searchGeneration;
    m_searching = false;
    emit stateChanged();
}

void EventEditorController::changeVenue()
{
    m_selectedVenue.reset();
    m_searchText.clear();
    m_area->setVenue(std::nullopt);
    m_area->clearPlacedPin();
    emit stateChanged();
}

void EventEditorController::clearVenueSearch()
{
    m_searchText.clear();
    m_results.clear();
    m_searched = false;
    m_searchFailed = false;
    // A reply still on its way belongs to the text just cleared.
    ++m_searchGeneration;
    m_searching = false;
    m_selectedVenue.reset();
    m_venueName.clear();
    m_area->setVenue(std::nullopt);
    m_area->clearPlacedPin();
    emit stateChanged();
}

bool EventEditorController::hasDrawnArea() const
{
    return EventAreaRules::hasDrawnArea(m_area->fields());
}

std::optional<QString> EventEditorController::areaLabel() const
{
    return EventAreaRules::areaLabel(m_area->fields());
}

std::optional<EventEditorController::ShownPlace> EventEditorController::shownPlace() const
{
    // A chosen venue comes before a placed pin, and a pin before a drawn area. canSave() rests on
    // this result, so with none of the three nothing can be saved.
    if (m_selectedVenue)
        return ShownPlace{m_selectedVenue->name.isEmpty() ? m_venueName : m_selectedVenue->name,
                          {m_selectedVenue->lat, m_selectedVenue->lon}};
    // What the save stores as the venue when none was chosen.
    const QString name = m_venueName.isEmpty() ? areaLabel().value_or(QString()) : m_venueName;
    if (const std::optional<GeoCoordinate> &placed = m_area->manualPin())
        return ShownPlace{name, *placed};
    if (hasDrawnArea())
        return ShownPlace{name, EventAreaRules::areaCoordinate(m_area->fields())};
    return std::nullopt;
}

void EventEditorController::takeCourseDescription(const GpxCourseFile::SelfDescription &described)
{
    // A title replaces only an empty name or the one the last file gave. With City Half taken from
    // one file, a second file may rename the event, but a name typed in between stays.
    if (described.title && (m_eventName.isEmpty() || m_eventName == m_courseGave.title))
        m_eventName = *described.title;
    // The date counts as untouched while it equals the last file's date or, without one, the date
    // the form opened with.
    const QDateTime untouched = m_courseGave.recordedAt.value_or(m_openingDates.selectedDate);
    if (described.recordedAt && m_dates.mode == DateMode::single && m_dates.selectedDate == untouched)
        m_dates.selectedDate = *described.recordedAt;
    // Stored last, since both tests above compare with what the previous file gave.
    m_courseGave = described;
    emit stateChanged();
}

void EventEditorController::setDateMode(DateMode mode)
{
    m_dates.mode = mode;
    emit stateChanged();
}

void EventEditorController::setSelectedDate(const QDateTime &date)
{
    m_dates.selectedDate = date;
    emit stateChanged();
}

void EventEditorController::setEndDate(const QDateTime &date)
{
    // An end before the start is accepted here; canSave() tests the range, so the two dates can be
    // set in either order.
    m_dates.endDate = date;
    emit stateChanged();
}

void EventEditorController::setHasStartTime(bool on)
{
    m_dates.hasStartTime = on;
    emit stateChanged();
}

void EventEditorController::setStartTime(const QDateTime &time)
{
    m_dates.startTime = time;
    emit stateChanged();
}

void EventEditorController::setHasEndTime(bool on)
{
    m_dates.hasEndTime = on;
    emit stateChanged();
}

void EventEditorController::setEndTime(const QDateTime &time)
{
    m_dates.endTime = time;
    emit stateChanged();
}

QList<Archive> EventEditorController::linkableArchives() const
{
    return m_services.archives ? m_services.archives->allArchives() : QList<Archive>();
}

QList<EventAreaRules::AreaMode> EventEditorController::availableAreaModes() const
{
    // The last argument tells a missing manager from one that has no archives yet, since both give
    // an empty list.
    return EventAreaRules::availableAreaModes(m_area->draft(), linkableArchives(), m_selectedArchiveIds,
                                              m_services.archives != nullptr);
}

bool EventEditorController::isArchiveLinked(const QUuid &archiveId) const
{
    // The owning archive is linked without being in the selected set; with no owning archive the
    // first comparison is false.
    return archiveId == m_owningArchiveId || m_selectedArchiveIds.contains(archiveId);
}

void EventEditorController::toggleArchiveLink(const QUuid &archiveId)
{
    if (archiveId == m_owningArchiveId)
        return;
    if (!m_selectedArchiveIds.remove(archiveId))
        m_selectedArchiveIds.insert(archiveId);
    emit stateChanged();
}

QList<FriendRecord> EventEditorController::friends() const
{
    return m_services.tags ? m_services.tags->friends.friends() : QList<FriendRecord>();
}

void EventEditorController::addTaggedFriends(const QList<FriendRecord> &records)
{
    if (!canTagFriends())
        return;
    m_taggedFriends = EventTagRules::withAdded(m_taggedFriends, records);
    emit stateChanged();
}

void EventEditorController::removeTag(const TaggedFriend &tag)
{
    if (!canTagFriends())
        return;
    m_taggedFriends = EventTagRules::withoutTag(m_taggedFriends, tag);
    emit stateChanged();
}

void EventEditorController::setCreateFriendsArchive(bool on)
{
    m_createFriendsArchive = on;
    emit stateChanged();
}

CreateArchiveInputs EventEditorController::groupArchiveInputs() const
{
    // Filled only after save(), because the event comes from m_saved.
    if (!m_saved)
        return {};
    return {.prefillEvent = EventTagRules::groupArchiveEvent(*m_saved),
            .prefillFriends = m_taggedFriends,
            .prefillName = EventTagRules::groupArchiveName(m_eventName, m_saved->venue, m_dates.selectedDate),
            .onCreated = {}};
}

bool EventEditorController::isSignedIn() const
{
    return m_services.session.userId().has_value();
}

bool EventEditorController::hasUnsavedInput() const
{
    if (m_saved)
        return false;
    const EventAreaRules::AreaFields area = m_area->fields();
    return !m_eventName.isEmpty() || !m_searchText.isEmpty() || m_selectedVenue || area.draft || area.manualPin
        || m_dates != m_openingDates || !m_selectedArchiveIds.isEmpty() || !m_taggedFriends.isEmpty();
}

bool EventEditorController::canSave() const
{
    return shownPlace() && !EventEditorText::isBackwardRange(m_dates);
}

ConcertShow EventEditorController::composedShow(const EventEditorText::EventTimes &times) const
{
    ConcertShow show;
    show.id = QUuid::createUuid();
    show.eventName = m_eventName;
    const EventAreaRules::AreaFields area = m_area->fields();
    show.venue = EventEditorText::venueDisplayName(m_selectedVenue ? std::optional(m_selectedVenue->name) : std::nullopt,
                                                   m_venueName);
    if (show.venue.isEmpty())
        show.venue = EventAreaRules::areaLabel(area).value_or(QString());
    show.date = times.date;
    show.endDate = times.endDate;
    show.allTime = times.allTime;
    show.startTime = times.startTime;
    show.endTime = times.endTime;
    // The point comes from the area even with a chosen venue, since selectVenue() handed it over.
    const GeoCoordinate place = EventAreaRules::areaCoordinate(area);
    show.latitude = place.latitude;
    show.longitude = place.longitude;
    show.radiusKm = EventAreaRules::storedRadiusKm(area);
    show.area = EventAreaRules::areaToStore(area);
    show.isEnabled = true;
    return show;
}

std::optional<ConcertShow> EventEditorController::save()
{
    if (!canSave())
        return std::nullopt;
    const std::optional<EventEditorText::EventTimes> times = EventEditorText::eventTimes(m_dates);
    if (!times)
        return std::nullopt;
    ConcertShow show = composedShow(*times);
    if (!m_taggedFriends.isEmpty())
        show.taggedFriends = m_taggedFriends;

    QList<ConcertShow> stored;
    if (m_area->courseRaces().isEmpty()) {
        // commitShow() writes the archive id into show, so the copies kept in stored and m_saved
        // have it.
        commitShow(show, EventEditorText::linkedArchiveIds(linkableArchives(), m_selectedArchiveIds,
                                                           m_owningArchiveId));
        m_services.telemetry.logEvent(QStringLiteral("event_created"),
                                      m_services.session.userEmail(),
                                      {{QStringLiteral("venue"), show.venue}});
        stored.append(show);
    } else {
        stored = saveRaceDays(show);
    }
    // Friends hear only of events that were stored, so every notice leads
    // to an event that exists.
    for (const ConcertShow &saved : stored)
        tellTaggedFriends(saved);
    // Set before the signals, whose listeners may ask for groupArchiveInputs() or
    // hasUnsavedInput().
    m_saved = show;
    // Besides the rule's own answer the services have to be there; otherwise the save ends with
    // finished, so one of the two signals is sent.
    const bool groupArchive = EventTagRules::opensGroupArchive(m_createFriendsArchive, m_taggedFriends, isSignedIn())
        && m_services.archives && m_services.tags && m_services.tags->groupArchive;
    if (groupArchive)
        emit groupArchiveWanted();
    else
        emit finished();
    return show;
}

// One event per held race whose day is neither stored for this course nor
// made earlier in this save; the form's own event is not stored.
QList<ConcertShow> EventEditorController::saveRaceDays(const ConcertShow &composed)
{
    const QString courseLabel = EventAreaRules::areaLabel(m_area->fields()).value_or(QString());
    // The course names its race days; without a course label the typed event name does.
    const QString base = courseLabel.isEmpty() ? m_eventName : courseLabel;
    QList<ConcertShow> added = EventRaceDays::newRaceDays(
        m_services.events.shows(), EventRaceDays::raceDayShows(composed, base, courseLabel, m_area->courseRaces()));
    const QList<QUuid> links =
        EventEditorText::linkedArchiveIds(linkableArchives(), m_selectedArchiveIds, m_owningArchiveId);
    // By reference, so the archive id set in commitShow() also reaches the list that save()
    // notifies friends about.
    for (ConcertShow &show : added)
        commitShow(show, links);
    // Five held races with two new ones give added 2 and a note on the other 3; when all five are
    // new there is no note.
    if (const std::optional<QString> note =
            EventCourseText::savedRaceDaysNote(added.size(), m_area->courseRaces().size()))
        m_area->setCourseDaysNote(*note);
    m_services.telemetry.logEvent(QStringLiteral("course_events_created"),
                                  m_services.session.userEmail(),
                                  {{QStringLiteral("course"), courseLabel},
                                   {QStringLiteral("count"), QString::number(added.size())}});
    return added;
}

void EventEditorController::commitShow(ConcertShow &show, const QList<QUuid> &links)
{
    // The event names only the first archive; linkIntoArchives() enters it in each of them.
    if (!links.isEmpty())
        show.archiveId = links.first();
    // The list is read afresh on every call, since setShows() replaces it whole and the race-day
    // loop would otherwise lose the days stored just before.
    QList<ConcertShow> shows = m_services.events.shows();
    shows.append(show);
    m_services.events.setShows(shows);
    m_services.events.save();
    // Stored and saved first, so that the archives and the listeners of created refer to an event
    // that is in the store.
    linkIntoArchives(show);
    emit created(show);
}

// One notice per tagged friend, naming the event just stored and the
// archives it now belongs to. Nothing waits for the writes.
void EventEditorController::tellTaggedFriends(const ConcertShow &saved)
{
    if (!canTagFriends())
        return;
    const EventTagServices &tags = *m_services.tags;
    // Read after commitShow() has linked the event, so that the codes of its new archives can be
    // found.
    const QString codes =
        EventTagRules::linkedArchiveCodes(linkableArchives(), saved.id);
    const EventTagRules::Sender sender{
        m_services.session.userId().value_or(QString()),
        EventTagRules::senderName(tags.picker.usernames.currentUsername(),
                                  m_services.session.userEmail())};
    // The ledger is the context and not this controller, so a send does not depend on the editor
    // staying open.
    for (const TaggedFriend &friendTagged : m_taggedFriends)
        QCoro::connect(tags.ledger.send(EventTagRules::tagNotice(friendTagged, saved, m_area->radiusKm(), codes, sender,
                                                                 tags.clock.now())),
                       &tags.ledger, [] {});
}

void EventEditorController::linkIntoArchives(const ConcertShow &show)
{
    if (!m_services.archives)
        return;
    ArchiveManager &manager = *m_services.archives;
    const ArchiveEvent event = ArchiveEvent::fromShow(show);
    // The same ids that commitShow() was given, worked out again from the same three inputs; the
    // event is handed to each archive by itself.
    for (const QUuid &archiveId : EventEditorText::linkedArchiveIds(manager.allArchives(), m_selectedArchiveIds,
                                                                    m_owningArchiveId))
        manager.linkEvents(archiveId, {event});
}
