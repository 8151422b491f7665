#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// An event's drawn area, route or course as the desktop search reads it from
// the invite record: leniently, keeping whatever parts could be read.
struct MacArea {
    // One circle of the area, such as a course's start or finish.
    struct Piece {
        double lat = 0;
        double lon = 0;
        double radiusKm = 0.3;

        // Nothing for an empty object or when "lat" or "lon" is not a number.
        static std::optional<Piece> parse(const QJsonObject &object);
        friend bool operator==(const Piece &, const Piece &) = default;
    };

    // GeoJSON order: longitude first.
    using Position = QList<double>;
    using Ring = QList<Position>;
    using Polygon = QList<Ring>;

    QList<Piece> pieces;
    std::optional<QString> geoType; // as stored, whatever it says
    std::optional<QList<Position>> line; // the route of a "LineString"
    QList<Polygon> polys;
    std::optional<double> cushionKm;
    std::optional<double> widthKm;

    // Nothing unless the object has a geometry type or at least one readable
    // piece; a cushion or width alone makes no area.
    static std::optional<MacArea> parse(const QJsonObject &object);
};
