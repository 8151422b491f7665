#pragma once

#include "model/archive_event.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Texts and rules of the "Edit Event" sheet.
namespace EventEditText {

inline const QString title = QStringLiteral("Edit Event");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString nameLabel = QStringLiteral("Event / Band Name (optional)");
inline const QString namePlaceholder = QStringLiteral("e.g. Northwind, Harbour Lights Festival...");
inline const QString venueLabel = QStringLiteral("Venue (required)");
inline const QString venuePlaceholder = QStringLiteral("e.g. Prospect Hall");
inline const QString allTimeLabel = QStringLiteral("All Time (no date filter)");
inline const QString dateLabel = QStringLiteral("Date");
inline const QString save = QStringLiteral("Save Changes");

// The slider runs in tenths of a kilometre.
constexpr int sliderMinimum = 1;
constexpr int sliderMaximum = 50;

// "Search Radius: 1.5 km".
QString radiusLabel(double radiusKm);
// The slider position nearest a radius, inside the slider's range.
int sliderPosition(double radiusKm);
double radiusAt(int sliderPosition);

// Saving needs a venue; spaces alone count as one.
bool canSave(const QString &venue);

// What the sheet's fields hold when "Save Changes" is pressed. The radius is
// there only once the slider moved, so a stored radius outside its range is
// kept as it came in.
struct Fields {
    QString eventName;
    QString venue;
    QDateTime date;
    bool allTime = false;
    std::optional<double> movedRadiusKm;
};

// The event with the fields written in, texts exactly as typed. A date moved
// past the end date takes the end date along, so no range ends before it
// starts; everything else of the event stays.
ArchiveEvent editedEvent(const ArchiveEvent &event, const Fields &fields);

} // namespace EventEditText
