#include "model/geo_payload.h"

#include "model/area_payload_keys.h"
#include "model/json_fields.h"

namespace {

std::optional<GeoPosition> readPosition(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    GeoPosition position;
    for (const QJsonValue &number : value.toArray()) {
        if (!number.isDouble())
            return std::nullopt;
        position.append(number.toDouble());
    }
    return position;
}

// Reads an array whose every element reads with `element`; any misfit fails it.
template <typename T, typename ReadElement>
std::optional<QList<T>> readNested(const QJsonValue &value, ReadElement element)
{
    if (!value.isArray())
        return std::nullopt;
    QList<T> out;
    for (const QJsonValue &item : value.toArray()) {
        std::optional<T> read = element(item);
        if (!read)
            return std::nullopt;
        out.append(std::move(*read));
    }
    return out;
}

std::optional<GeoRing> readRing(const QJsonValue &value)
{
    return readNested<GeoPosition>(value, readPosition);
}

std::optional<GeoPolygon> readPolygon(const QJsonValue &value)
{
    return readNested<GeoRing>(value, readRing);
}

QJsonArray positionJson(const GeoPosition &position)
{
    QJsonArray array;
    for (double number : position)
        array.append(number);
    return array;
}

template <typename T, typename WriteElement>
QJsonArray nestedJson(const QList<T> &items, WriteElement element)
{
    QJsonArray array;
    for (const T &item : items)
        array.append(element(item));
    return array;
}

bool sameCoordinates(double a, double b)
{
    return a == b;
}

template <typename T>
bool sameCoordinates(const QList<T> &a, const QList<T> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameCoordinates(a[i], b[i]))
            return false;
    }
    return true;
}

template <typename T>
bool sameCoordinates(const std::optional<T> &a, const std::optional<T> &b)
{
    return a.has_value() == b.has_value() && (!a || sameCoordinates(*a, *b));
}

QJsonArray ringJson(const GeoRing &ring)
{
    return nestedJson(ring, positionJson);
}

QJsonArray polygonJson(const GeoPolygon &polygon)
{
    return nestedJson(polygon, ringJson);
}
} // namespace

std::optional<GeoPayload> GeoPayload::fromJson(const QJsonObject &object)
{
    GeoPayload geo;
    if (!JsonFields::readRequired(object, GeoPayloadKey::type, geo.type))
        return std::nullopt;
    const QJsonValue coordinates = object.value(GeoPayloadKey::coordinates);
    if (geo.type == GeoPayloadKey::lineString)
        geo.line = readRing(coordinates);
    else if (geo.type == GeoPayloadKey::polygon)
        geo.polygon = readPolygon(coordinates);
    else if (geo.type == GeoPayloadKey::multiPolygon)
        geo.multi = readNested<GeoPolygon>(coordinates, readPolygon);
    return geo;
}

QJsonObject GeoPayload::toJson() const
{
    QJsonObject object{{GeoPayloadKey::type, type}};
    if (line)
        object.insert(GeoPayloadKey::coordinates, ringJson(*line));
    else if (polygon)
        object.insert(GeoPayloadKey::coordinates, polygonJson(*polygon));
    else if (multi)
        object.insert(GeoPayloadKey::coordinates, nestedJson(*multi, polygonJson));
    return object;
}

bool operator==(const GeoPayload &a, const GeoPayload &b)
{
    return a.type == b.type && sameCoordinates(a.line, b.line) && sameCoordinates(a.polygon, b.polygon)
        && sameCoordinates(a.multi, b.multi);
}
