#pragma once

#include "model/geo_payload.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One circle of an area, such as a course's start or finish.
struct AreaPiecePayload {
    double lat = 0;
    double lon = 0;
    std::optional<double> radiusKm;
    std::optional<QString> label;

    static std::optional<AreaPiecePayload> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    friend bool operator==(const AreaPiecePayload &, const AreaPiecePayload &) = default;
};

// An event's drawn area, route or course. `kind` is "venue", "region", "draw"
// or "route" as the event editor writes it; other texts are carried unchanged.
struct AreaPayload {
    QString kind;
    std::optional<QString> label;
    std::optional<GeoPayload> geo;
    std::optional<double> cushionKm;
    std::optional<double> widthKm;
    std::optional<QList<AreaPiecePayload>> pieces;
    std::optional<QString> routeId;

    // Strict: a missing kind, a wrong type anywhere, or a geometry or piece
    // that fails, fails the whole area.
    static std::optional<AreaPayload> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    friend bool operator==(const AreaPayload &, const AreaPayload &) = default;
};
