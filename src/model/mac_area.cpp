/*
 * Reads an event's area from JSON, keeping the parts that can be read. Circles are taken one by
 * one, so a bad one is skipped, while coordinates are read through nested calls of listOf, where a
 * single bad number rejects the whole geometry. The geometry type decides whether the coordinates
 * fill the line or the polygons.
 */
#include "model/mac_area.h"

#include "model/area_payload_keys.h"
#include "model/json_fields.h"
#include "model/mac_record_lists.h"

#include <QJsonArray>

using JsonFields::typed;

namespace {
// Reads a JSON array whose every element reads with `element`; nothing when
// the value is not an array or any element has another shape.
template <typename T, typename Read>
std::optional<QList<T>> listOf(const QJsonValue &value, Read element)
{
    if (!value.isArray())
        return std::nullopt;
    QList<T> list;
    // Stops at the first bad element and returns nothing, not a shortened list: [[1, 2], [3, "x"]]
    // read as positions fails as a whole, because dropping a point would change the shape.
    for (const QJsonValue &item : value.toArray()) {
        std::optional<T> read = element(item);
        if (!read)
            return std::nullopt;
        list.append(std::move(*read));
    }
    return list;
}

// Accepts a list of numbers of whatever length, even an empty one, so code that reads a longitude
// and latitude must check the size first.
std::optional<MacArea::Position> position(const QJsonValue &value)
{
    return listOf<double>(value, [](const QJsonValue &number) { return typed<double>(number); });
}

std::optional<MacArea::Ring> ring(const QJsonValue &value)
{
    return listOf<MacArea::Position>(value, position);
}

std::optional<MacArea::Polygon> polygon(const QJsonValue &value)
{
    return listOf<MacArea::Ring>(value, ring);
}
} // namespace

std::optional<MacArea::Piece> MacArea::Piece::parse(const QJsonObject &object)
{
    const std::optional<double> lat = typed<double>(object.value(AreaPayloadKey::lat));
    const std::optional<double> lon = typed<double>(object.value(AreaPayloadKey::lon));
    if (object.isEmpty() || !lat || !lon)
        return std::nullopt;
    // A missing or non-numeric radius becomes 0.3 km, while a stored 0 or negative number is kept
    // as it is.
    return Piece{*lat, *lon, typed<double>(object.value(AreaPayloadKey::radiusKm)).value_or(0.3)};
}

std::optional<MacArea> MacArea::parse(const QJsonObject &object)
{
    MacArea area;
    area.cushionKm = typed<double>(object.value(AreaPayloadKey::cushionKm));
    area.widthKm = typed<double>(object.value(AreaPayloadKey::widthKm));
    for (const QJsonObject &element : MacRecordLists::dictionaryList(object.value(AreaPayloadKey::pieces))) {
        if (std::optional<Piece> piece = Piece::parse(element))
            area.pieces.append(*piece);
    }

    // Anything but an object turns into an empty one here, which then has no type and skips the
    // geometry.
    const QJsonObject geo = object.value(AreaPayloadKey::geo).toObject();
    area.geoType = typed<QString>(geo.value(GeoPayloadKey::type));
    if (area.geoType) {
        const QJsonValue coordinates = geo.value(GeoPayloadKey::coordinates);
        if (*area.geoType == GeoPayloadKey::lineString) {
            area.line = listOf<Position>(coordinates, position);
        } else if (*area.geoType == GeoPayloadKey::polygon) {
            // A single polygon is stored as a list of one, so both polygon types are used alike
            // afterwards.
            if (std::optional<Polygon> single = polygon(coordinates))
                area.polys = {*single};
        } else if (*area.geoType == GeoPayloadKey::multiPolygon) {
            area.polys = listOf<Polygon>(coordinates, polygon).value_or(QList<Polygon>());
        }
    }

    // A type that is unknown, or whose coordinates were unreadable, still yields an area, with no
    // line and no polygons.
    if (!area.geoType && area.pieces.isEmpty())
        return std::nullopt;
    return area;
}
