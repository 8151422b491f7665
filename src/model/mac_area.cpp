#include "model/mac_area.h"

#include "model/json_fields.h"
#include "model/mac_record_lists.h"

#include <QJsonArray>

using JsonFields::typed;

namespace {
const QLatin1String kLat("lat");
const QLatin1String kLon("lon");
const QLatin1String kRadiusKm("radiusKm");
const QLatin1String kCushionKm("cushionKm");
const QLatin1String kWidthKm("widthKm");
const QLatin1String kPieces("pieces");
const QLatin1String kGeo("geo");
const QLatin1String kType("type");
const QLatin1String kCoordinates("coordinates");

// Reads a JSON array whose every element reads with `element`; nothing when
// the value is not an array or any element has another shape.
template <typename T, typename Read>
std::optional<QList<T>> listOf(const QJsonValue &value, Read element)
{
    if (!value.isArray())
        return std::nullopt;
    QList<T> list;
    for (const QJsonValue &item : value.toArray()) {
        std::optional<T> read = element(item);
        if (!read)
            return std::nullopt;
        list.append(std::move(*read));
    }
    return list;
}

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
    const std::optional<double> lat = typed<double>(object.value(kLat));
    const std::optional<double> lon = typed<double>(object.value(kLon));
    if (object.isEmpty() || !lat || !lon)
        return std::nullopt;
    return Piece{*lat, *lon, typed<double>(object.value(kRadiusKm)).value_or(0.3)};
}

std::optional<MacArea> MacArea::parse(const QJsonObject &object)
{
    MacArea area;
    area.cushionKm = typed<double>(object.value(kCushionKm));
    area.widthKm = typed<double>(object.value(kWidthKm));
    for (const QJsonObject &element : MacRecordLists::dictionaryList(object.value(kPieces))) {
        if (std::optional<Piece> piece = Piece::parse(element))
            area.pieces.append(*piece);
    }

    const QJsonObject geo = object.value(kGeo).toObject();
    area.geoType = typed<QString>(geo.value(kType));
    if (area.geoType) {
        const QJsonValue coordinates = geo.value(kCoordinates);
        if (*area.geoType == QLatin1String("LineString")) {
            area.line = listOf<Position>(coordinates, position);
        } else if (*area.geoType == QLatin1String("Polygon")) {
            if (std::optional<Polygon> single = polygon(coordinates))
                area.polys = {*single};
        } else if (*area.geoType == QLatin1String("MultiPolygon")) {
            area.polys = listOf<Polygon>(coordinates, polygon).value_or(QList<Polygon>());
        }
    }

    if (!area.geoType && area.pieces.isEmpty())
        return std::nullopt;
    return area;
}
