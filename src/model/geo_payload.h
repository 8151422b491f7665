#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A GeoJSON position: longitude first, then latitude, in degrees.
using GeoPosition = QList<double>;
using GeoRing = QList<GeoPosition>;
using GeoPolygon = QList<GeoRing>;

// The outline or line of an event's area, as GeoJSON. Only "LineString",
// "Polygon" and "MultiPolygon" carry coordinates; any other type text is kept
// as it was read so it is written back unchanged.
struct GeoPayload {
    QString type;
    std::optional<QList<GeoPosition>> line;
    std::optional<QList<GeoRing>> polygon;
    std::optional<QList<GeoPolygon>> multi;

    // Fails only on a missing or non-text "type"; coordinates of the wrong
    // shape leave the geometry without coordinates.
    static std::optional<GeoPayload> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    // Numbers compare as doubles, so a position holding NaN equals nothing,
    // not even itself (QList's own comparison would call shared data equal).
    friend bool operator==(const GeoPayload &a, const GeoPayload &b);
};
