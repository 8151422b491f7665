#pragma once

#include "model/archive.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// The event editor's rules: its date modes, the times an event stores, the
// archives a new event is linked into and the texts the form shows.
namespace EventEditorText {

enum class DateMode { single, range, allTime };

inline const QList<DateMode> allDateModes{DateMode::single, DateMode::range, DateMode::allTime};
// The mode's text, which is also its title.
QString dateModeTitle(DateMode mode);
std::optional<DateMode> dateModeFromText(const QString &text);

// The day's year, month and day with the time's hour and minute (both read in
// the computer's zone) as wall-clock time in the event zone, seconds zero;
// the day itself when that time can't be made.
QDateTime composeDateAndTime(const QDateTime &day, const QDateTime &time);
// Today at the given wall-clock time in the computer's zone: the next
// existing time when it is skipped, the first when it repeats; `now` when
// none can be made.
QDateTime todayAt(const QDateTime &now, int hour, int minute);

// What the form's date fields hold when it is saved.
struct DateFields {
    DateMode mode = DateMode::single;
    QDateTime selectedDate;
    QDateTime endDate;
    bool hasStartTime = false;
    QDateTime startTime;
    bool hasEndTime = false;
    QDateTime endTime;

    friend bool operator==(const DateFields &, const DateFields &) = default;
};

// The dates and times an event stores.
struct EventTimes {
    QDateTime date;
    std::optional<QDateTime> endDate; // a range only
    bool allTime = false;
    std::optional<QDateTime> startTime; // composed on the event's day
    std::optional<QDateTime> endTime;
};

// A range whose last day (in the event zone) lies before its first.
bool isBackwardRange(const DateFields &fields);
// The stored dates and times: an all-time event keeps no times, a single date
// no end date; none for a backward range, which is not saved.
std::optional<EventTimes> eventTimes(const DateFields &fields);

// The archives a new event is linked into: the owning archive, then every
// selected one in the order of `allArchives`; each once, unknown ones left out.
QList<QUuid> linkedArchiveIds(const QList<Archive> &allArchives, const QSet<QUuid> &selected,
                              const std::optional<QUuid> &owningArchiveId);

// A venue search needs 2 characters, leading and trailing space not counted.
bool isSearchableVenueText(const QString &text);

// The venue the event stores: the chosen place's name, else the typed text.
QString venueDisplayName(const std::optional<QString> &chosenName, const QString &venueName);
// The chosen place's coordinates as the card shows them: "40.7505, -73.9934".
QString coordinateText(double latitude, double longitude);
// The note under the venue's title while an area already places the event,
// naming the area when it has a label.
QString areaSetsPlaceNote(const std::optional<QString> &areaLabel);
// A result row's name; a place without one is "Unknown".
QString resultName(const QString &name);
// The slider's radius: "1.0 km".
QString radiusText(double radiusKm);

inline const QString title = QStringLiteral("Add Event");
inline const QString nameTitle = QStringLiteral("Event / Band Name");
inline const QString namePlaceholder = QStringLiteral("e.g. The Lumineers, Phoebe Bridgers...");
inline const QString venueTitle = QStringLiteral("Venue");
inline const QString optionalVenueTitle = QStringLiteral("Venue (optional)");
inline const QString clearSearchLabel = QStringLiteral("Clear");
inline const QString searchPlaceholder = QStringLiteral("Search for a venue...");
inline const QString searchButton = QStringLiteral("Search");
inline const QString searchingText = QStringLiteral("Searching…");
inline const QString noResultsText = QStringLiteral("No places found. Try another name.");
inline const QString searchFailedText = QStringLiteral("The place search didn't answer. Check your connection and try again.");
inline const QString changeButton = QStringLiteral("Change");
inline const QString dateTitle = QStringLiteral("Date");
inline const QString dateModeLabel = QStringLiteral("Date Mode");
inline const QString fromLabel = QStringLiteral("From:");
inline const QString toLabel = QStringLiteral("To:");
inline const QString allTimeNote = QStringLiteral("Will match all photos ever taken at this venue");
inline const QString backwardRangeText = QStringLiteral("The end date is before the start date.");
inline const QString timesTitle = QStringLiteral("Times (Optional)");
inline const QString startTimeLabel = QStringLiteral("Start Time");
inline const QString endTimeLabel = QStringLiteral("End Time");
inline const QString matchAreaTitle = QStringLiteral("Match Area");
inline const QString radiusLabel = QStringLiteral("Radius");
inline const QString linkTitle = QStringLiteral("Link to Archive (Optional)");
inline const QString linkNote = QStringLiteral("Link this event to an archive so uploads are auto-suggested.");
inline const QString ownerRole = QStringLiteral("Owner");
inline const QString contributorRole = QStringLiteral("Contributor");
inline const QString openedForArchiveTip = QStringLiteral("Events added from this archive always go into it.");
inline const QString cancelButton = QStringLiteral("Cancel");
inline const QString saveButton = QStringLiteral("Add Event");
inline const QString signInNote = QStringLiteral("Sign in to save this event to your account");

} // namespace EventEditorText
