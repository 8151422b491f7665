#include "support/sample_event.h"

ArchiveEvent sampleEvent()
{
    ArchiveEvent event;
    event.id = QUuid::fromString(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    event.eventName = QStringLiteral("Night One");
    event.venue = QStringLiteral("Hall");
    event.latitude = 40.5;
    event.longitude = -73.25;
    event.radiusKm = 2;
    event.date = QDateTime(QDate(2025, 6, 1), QTime(19, 0), Qt::UTC);
    return event;
}
