#include "model/area_payload.h"

#include "model/json_fields.h"

using JsonFields::readOptional;
using JsonFields::readRequired;
using JsonFields::writeOptional;

namespace {
const QLatin1String kLat("lat");
const QLatin1String kLon("lon");
const QLatin1String kRadiusKm("radiusKm");
const QLatin1String kLabel("label");
const QLatin1String kKind("kind");
const QLatin1String kGeo("geo");
const QLatin1String kCushionKm("cushionKm");
const QLatin1String kWidthKm("widthKm");
const QLatin1String kPieces("pieces");
const QLatin1String kRouteId("routeId");
} // namespace

std::optional<AreaPiecePayload> AreaPiecePayload::fromJson(const QJsonObject &object)
{
    AreaPiecePayload piece;
    if (!readRequired(object, kLat, piece.lat) || !readRequired(object, kLon, piece.lon)
        || !readOptional(object, kRadiusKm, piece.radiusKm) || !readOptional(object, kLabel, piece.label))
        return std::nullopt;
    return piece;
}

QJsonObject AreaPiecePayload::toJson() const
{
    QJsonObject object{{kLat, lat}, {kLon, lon}};
    writeOptional(object, kRadiusKm, radiusKm);
    writeOptional(object, kLabel, label);
    return object;
}

std::optional<AreaPayload> AreaPayload::fromJson(const QJsonObject &object)
{
    AreaPayload area;
    if (!readRequired(object, kKind, area.kind) || !readOptional(object, kLabel, area.label)
        || !readOptional(object, kCushionKm, area.cushionKm) || !readOptional(object, kWidthKm, area.widthKm)
        || !readOptional(object, kRouteId, area.routeId))
        return std::nullopt;

    const QJsonValue geo = object.value(kGeo);
    if (!JsonFields::isAbsent(geo)) {
        if (!geo.isObject() || !(area.geo = GeoPayload::fromJson(geo.toObject())))
            return std::nullopt;
    }

    const QJsonValue pieces = object.value(kPieces);
    if (!JsonFields::isAbsent(pieces)) {
        if (!pieces.isArray())
            return std::nullopt;
        QList<AreaPiecePayload> read;
        for (const QJsonValue &element : pieces.toArray()) {
            std::optional<AreaPiecePayload> piece =
                element.isObject() ? AreaPiecePayload::fromJson(element.toObject()) : std::nullopt;
            if (!piece)
                return std::nullopt;
            read.append(*piece);
        }
        area.pieces = std::move(read);
    }
    return area;
}

QJsonObject AreaPayload::toJson() const
{
    QJsonObject object{{kKind, kind}};
    writeOptional(object, kLabel, label);
    if (geo)
        object.insert(kGeo, geo->toJson());
    writeOptional(object, kCushionKm, cushionKm);
    writeOptional(object, kWidthKm, widthKm);
    if (pieces) {
        QJsonArray array;
        for (const AreaPiecePayload &piece : *pieces)
            array.append(piece.toJson());
        object.insert(kPieces, array);
    }
    writeOptional(object, kRouteId, routeId);
    return object;
}
