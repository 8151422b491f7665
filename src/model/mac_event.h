#pragma once

#include "model/mac_area.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One event as the desktop search shows, picks and matches it: a read-only
// copy made from a local archive event or from the invite record.
struct MacEvent {
    QString id; // upper case
    QString name;
    QString venue;
    std::optional<QDateTime> date; // the (first) day; absent when unknown
    std::optional<QDateTime> endDate;
    bool allTime = false;
    std::optional<QDateTime> startTime; // the time-of-day window
    std::optional<QDateTime> endTime;
    double latitude = 0;
    double longitude = 0;
    double radiusKm = 0;
    bool paused = false; // contributions are paused
    std::optional<MacArea> area;

    struct Parsed;
    // One stored event, read leniently: nothing for an empty object or one
    // without a text "name" and "venue"; every other field falls back.
    static std::optional<Parsed> parse(const QJsonObject &object);
    // The enabled events of a whole invite record, in stored order; a record
    // without "events" has none.
    static QList<MacEvent> enabledEventsOf(const QJsonObject &inviteRecord);

    // Sorting by this puts the newest first and the undated last.
    static bool newestFirst(const MacEvent &a, const MacEvent &b);

    // Events are one event when their ids are, whatever else differs.
    friend bool operator==(const MacEvent &a, const MacEvent &b) { return a.id == b.id; }
    friend size_t qHash(const MacEvent &event, size_t seed = 0) { return qHash(event.id, seed); }
};

struct MacEvent::Parsed {
    MacEvent event;
    bool enabled = true; // the stored "isEnabled"; not kept in the event
};

// "3 events · 2019–2024": the count, then the span of the years of the dated,
// not all-time events in the event calendar.
QString eventYearsSummary(const QList<MacEvent> &events);
