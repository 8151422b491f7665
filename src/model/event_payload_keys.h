#pragma once

#include <QLatin1String>

// The keys of an event's stored form inside an invite record, shared by every
// reader and writer of it: EventPayload, the events merge, which edits stored
// entries in place, and the desktop search's lenient MacEvent.
namespace EventPayloadKey {
inline constexpr QLatin1String name("name");
inline constexpr QLatin1String venue("venue");
inline constexpr QLatin1String latitude("latitude");
inline constexpr QLatin1String longitude("longitude");
inline constexpr QLatin1String radiusKm("radiusKm");
inline constexpr QLatin1String dateISO("dateISO");
inline constexpr QLatin1String dateString("dateString"); // read only, from older records
inline constexpr QLatin1String endDateISO("endDateISO");
inline constexpr QLatin1String allTime("allTime");
inline constexpr QLatin1String startTimeISO("startTimeISO");
inline constexpr QLatin1String endTimeISO("endTimeISO");
inline constexpr QLatin1String area("area");
inline constexpr QLatin1String id("id");
inline constexpr QLatin1String isEnabled("isEnabled");
inline constexpr QLatin1String submissionsPaused("submissionsPaused");
inline constexpr QLatin1String locked("locked");
} // namespace EventPayloadKey

namespace InviteRecordKey {
// Where an invite record keeps the list of its events.
inline constexpr QLatin1String events("events");
} // namespace InviteRecordKey
