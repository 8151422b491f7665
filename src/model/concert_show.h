#pragma once

#include "model/area_payload.h"
#include "model/tagged_friend.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One event as the scanners, uploads and the saved-event store work with it.
struct ConcertShow {
    QUuid id;
    QString eventName;
    QString venue;
    // Its calendar day counts, in the fixed event time zone. Invalid when the
    // shared record's date text could not be read.
    QDateTime date;
    std::optional<QDateTime> endDate;
    bool allTime = false;
    std::optional<QDateTime> startTime; // only the time of day counts
    std::optional<QDateTime> endTime;
    double latitude = 0;
    double longitude = 0;
    double radiusKm = 0;
    bool isEnabled = true;
    std::optional<QString> festivalName;
    std::optional<QList<TaggedFriend>> taggedFriends;
    std::optional<AreaPayload> area;
    std::optional<QString> fromCourse;
    std::optional<bool> locked;
    std::optional<QUuid> archiveId;

    static std::optional<ConcertShow> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    QString displayName() const;
    QString dateText() const;

    // All fields in order; doubles numerically, so a NaN radius equals nothing.
    friend bool operator==(const ConcertShow &, const ConcertShow &) = default;
};
