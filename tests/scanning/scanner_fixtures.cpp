/*
 * Builds the events and library items for scanner tests around one shared centre on 10 June 2026,
 * so that hour and distance decide what matches.
 */
#include "scanner_fixtures.h"

#include "model/capture_calendar.h"

#include "platform/geo_distance.h"

#include <numbers>

namespace scanfix {

ConcertShow show(const QString &uuid, const QString &name)
{
    ConcertShow event;
    event.id = QUuid::fromString(uuid);
    event.eventName = name;
    event.venue = QStringLiteral("Hudson Yards");
    event.date = *CaptureCalendar::instant(2026, 6, 10, 12, 0, 0);
    event.latitude = centreLat;
    event.longitude = centreLon;
    event.radiusKm = 1;
    return event;
}

LibraryAsset asset(const QString &id, int hour, int minute, std::optional<double> kmNorth, const QString &name)
{
    LibraryAsset item;
    item.localIdentifier = id;
    item.creationDate = CaptureCalendar::instant(2026, 6, 10, hour, minute, 0);
    // Distance over the earth's radius is an angle in radians, turned here into degrees of
    // latitude; 1 km is about 0.009 degrees. Longitude stays the centre's.
    if (kmNorth)
        item.location = LibraryLocation{centreLat + *kmNorth / (GeoDistance::earthDiameterKm / 2) * 180.0 / std::numbers::pi, centreLon, {}};
    item.originalFilename = name;
    item.path = name.toUtf8();
    return item;
}

} // namespace scanfix
