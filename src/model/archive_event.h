#pragma once

#include "model/area_payload.h"
#include "model/concert_show.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// One event of an archive.
struct ArchiveEvent {
    QUuid id;
    QString eventName;
    QString venue;
    double latitude = 0;
    double longitude = 0;
    double radiusKm = 0;
    // Invalid when the shared record's date text could not be read; such an
    // event has no day to match and its day is never written anywhere.
    QDateTime date;
    std::optional<QDateTime> endDate;
    bool allTime = false;
    std::optional<QDateTime> startTime;
    std::optional<QDateTime> endTime;
    std::optional<AreaPayload> area; // not stored locally
    std::optional<bool> isEnabled;
    std::optional<bool> submissionsPaused;
    std::optional<bool> locked;
    bool idFromRecord = false; // `id` came from the invite record; not stored

    // `area` and `idFromRecord` are not part of the stored form: a read-back
    // event has neither.
    static std::optional<ArchiveEvent> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    bool hasReadableDate() const { return date.isValid(); }

    // The event record scanners and uploads use; always enabled and unlocked.
    ConcertShow asConcertShow() const;
    // A saved event as an archive's event: the same id, place, days, times
    // and area, with none of the flags other clients manage.
    static ArchiveEvent fromShow(const ConcertShow &show);
    QString dateText() const;
    QString displayName() const;

    friend bool operator==(const ArchiveEvent &, const ArchiveEvent &) = default;
};
