#pragma once

#include "model/area_payload.h"
#include "model/event_payload_keys.h"

#include <QJsonObject>
#include <QString>

#include <optional>

struct ArchiveEvent;

// One event inside an invite record, in its stored form.
struct EventPayload {
    QString name;
    QString venue;
    double latitude = 0;
    double longitude = 0;
    double radiusKm = 1;
    QString dateISO; // read from "dateString" on older records; may be empty
    std::optional<QString> endDateISO;
    bool allTime = false;
    std::optional<QString> startTimeISO;
    std::optional<QString> endTimeISO;
    std::optional<AreaPayload> area;
    std::optional<QString> id;
    std::optional<bool> isEnabled;
    std::optional<bool> submissionsPaused;
    std::optional<bool> locked;

    // Fails on a missing name or venue or a wrongly typed core key; an
    // unreadable area, id or flag only leaves that field absent.
    static std::optional<EventPayload> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    // The stored form of an event the program writes: it always carries
    // "isEnabled", true unless the owner turned the event off.
    static EventPayload fromArchiveEvent(const ArchiveEvent &event);

    // Never fails. A date text that does not read leaves the event's date
    // invalid (never "now"); other unreadable times are absent. An "id" that
    // is not UUID text gets a fresh identifier with idFromRecord false.
    ArchiveEvent asArchiveEvent() const;
};
