#pragma once

#include "account/friend_records.h"
#include "invites/place_search.h"
#include "model/concert_show.h"
#include "model/tagged_friend.h"
#include "screens/event_editor/event_area_controller.h"
#include "screens/event_editor/event_course.h"
#include "screens/event_editor/event_editor_services.h"
#include "screens/event_editor/event_editor_text.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

// The event editor's form and flows: the name, the venue found by a search
// the user starts (Return or the button, never while typing, so the place
// service sees at most what the user asked for), the date mode with its
// times, the match area (EventAreaController, into which EventCourse reads
// course files), the archives to link, the friends to tag and the
// save.
//
// Only the reply to the latest search is shown; an earlier one that arrives
// later is dropped. Searches keep to the place service's pace through the
// shared per-host pacer.
class EventEditorController : public QObject {
    Q_OBJECT
public:
    using DateMode = EventEditorText::DateMode;

    // `now` sets today's date and the default times (19:30 and 23:00 today).
    EventEditorController(EventEditorServices services, std::optional<QUuid> owningArchiveId,
                          const QDateTime &now = QDateTime::currentDateTime(), QObject *parent = nullptr);

    const EventEditorServices &services() const { return m_services; }
    std::optional<QUuid> owningArchiveId() const { return m_owningArchiveId; }

    QString eventName() const { return m_eventName; }
    void setEventName(const QString &name);

    // Venue search.
    QString searchText() const { return m_searchText; }
    // Typing names a place of its own: a point a drawing, region or course
    // placed gives way (a chosen venue stays until "Change").
    void setSearchText(const QString &text);
    // 2 characters and no place chosen: "Change" comes first.
    bool canSearch() const { return !m_selectedVenue && EventEditorText::isSearchableVenueText(m_searchText); }
    // Searches the field's text; nothing while canSearch() is false.
    QCoro::Task<> searchVenues();
    bool isSearching() const { return m_searching; }
    bool hasSearched() const { return m_searched; }
    bool searchFailed() const { return m_searchFailed; }
    const QList<VenueHit> &searchResults() const { return m_results; }
    // Changes with every search, so the rows of one reply are keyed apart from another's.
    quint64 searchGeneration() const { return m_searchGeneration; }
    void selectVenue(int row);
    // "Change": the chosen place and a placed point are dropped and the field
    // emptied; the venue's name stays for the save.
    void changeVenue();
    // The field's clear button: the text, the results, the chosen place, a
    // placed point and the venue's name all go.
    void clearVenueSearch();
    const std::optional<VenueHit> &selectedVenue() const { return m_selectedVenue; }
    QString venueName() const { return m_venueName; }
    // Whether an area, region or course of the match area already sets where
    // photos count, so a venue is optional; its label when it has one.
    bool hasDrawnArea() const;
    std::optional<QString> areaLabel() const;
    // The place under the search, shown once the event can be placed: the
    // chosen venue, else a point placed by a drawing, region or course, else
    // where the save puts an area's event.
    struct ShownPlace {
        QString name;
        GeoCoordinate point;
    };
    std::optional<ShownPlace> shownPlace() const;

    // Dates and times.
    const EventEditorText::DateFields &dateFields() const { return m_dates; }
    void setDateMode(DateMode mode);
    void setSelectedDate(const QDateTime &date);
    void setEndDate(const QDateTime &date);
    void setHasStartTime(bool on);
    void setStartTime(const QDateTime &time);
    void setHasEndTime(bool on);
    void setEndTime(const QDateTime &time);

    EventAreaController &area() const { return *m_area; }
    // The area modes offered as buttons, by the archives linked.
    QList<EventAreaRules::AreaMode> availableAreaModes() const;

    // Reads GPX course files into the match area. A file that names itself
    // names the event while the user hasn't, and a recorded race sets the
    // single date the user hasn't picked; a later file replaces what an
    // earlier one gave while it stands unchanged.
    EventCourse &course() const { return *m_course; }

    // Archive links: every archive of the manager, owned then joined.
    QList<Archive> linkableArchives() const;
    const QSet<QUuid> &selectedArchiveIds() const { return m_selectedArchiveIds; }
    // Chosen, or the archive the editor was opened for, which every save
    // links whatever is chosen.
    bool isArchiveLinked(const QUuid &archiveId) const;
    void toggleArchiveLink(const QUuid &archiveId);

    // Friends tagged at the event, told of it when it is saved.
    bool canTagFriends() const { return m_services.tags.has_value() && isSignedIn(); }
    QList<FriendRecord> friends() const;
    const QList<TaggedFriend> &taggedFriends() const { return m_taggedFriends; }
    void addTaggedFriends(const QList<FriendRecord> &records);
    void removeTag(const TaggedFriend &tag);
    bool createFriendsArchive() const { return m_createFriendsArchive; }
    void setCreateFriendsArchive(bool on);
    // The group-archive form's prefill, from the last save.
    CreateArchiveInputs groupArchiveInputs() const;

    bool isSignedIn() const;
    // Something entered or chosen since the editor opened that a close would
    // throw away; nothing once the event is saved.
    bool hasUnsavedInput() const;
    // A place is chosen, a pin placed or an area drawn, and the dates are in
    // order.
    bool canSave() const;
    // Stores the event, links it into the owning and every selected archive,
    // queues the shared-record edits of owned ones and tells the tagged
    // friends. A shelf course with held races stores instead one event per
    // race day not stored yet (each reported by created()), and the friends
    // are told of each of those. The event composed from the form, none when
    // the form can't be saved.
    std::optional<ConcertShow> save();

Q_SIGNALS:
    void stateChanged();
    // A save stored this event.
    void created(const ConcertShow &show);
    // The save is done and the editor closes,
    void finished();
    // or the group-archive form opens over it first (groupArchiveInputs()).
    void groupArchiveWanted();

private:
    ConcertShow composedShow(const EventEditorText::EventTimes &times) const;
    QList<ConcertShow> saveRaceDays(const ConcertShow &composed);
    void commitShow(ConcertShow &show, const QList<QUuid> &links);
    void linkIntoArchives(const ConcertShow &show);
    void tellTaggedFriends(const ConcertShow &saved);
    void takeCourseDescription(const GpxCourseFile::SelfDescription &described);

    EventEditorServices m_services;
    std::optional<QUuid> m_owningArchiveId;
    QString m_eventName;
    QString m_searchText;
    QString m_venueName;
    QList<VenueHit> m_results;
    std::optional<VenueHit> m_selectedVenue;
    bool m_searching = false;
    bool m_searched = false;
    bool m_searchFailed = false;
    quint64 m_searchGeneration = 0; // the latest search; older replies are dropped
    EventEditorText::DateFields m_dates;
    EventEditorText::DateFields m_openingDates;
    EventAreaController *m_area;
    QSet<QUuid> m_selectedArchiveIds;
    EventCourse *m_course;
    GpxCourseFile::SelfDescription m_courseGave; // what the latest course file put into the form
    QList<TaggedFriend> m_taggedFriends;
    bool m_createFriendsArchive = false;
    std::optional<ConcertShow> m_saved;
};
