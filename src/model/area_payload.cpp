#include "model/area_payload.h"

#include "model/area_payload_keys.h"
#include "model/json_fields.h"

using JsonFields::readOptional;
using JsonFields::readRequired;
using JsonFields::writeOptional;


std::optional<AreaPiecePayload> AreaPiecePayload::fromJson(const QJsonObject &object)
{
    AreaPiecePayload piece;
    if (!readRequired(object, AreaPayloadKey::lat, piece.lat) || !readRequired(object, AreaPayloadKey::lon, piece.lon)
        || !readOptional(object, AreaPayloadKey::radiusKm, piece.radiusKm)
        || !readOptional(object, AreaPayloadKey::label, piece.label))
        return std::nullopt;
    return piece;
}

QJsonObject AreaPiecePayload::toJson() const
{
    QJsonObject object{{AreaPayloadKey::lat, lat}, {AreaPayloadKey::lon, lon}};
    writeOptional(object, AreaPayloadKey::radiusKm, radiusKm);
    writeOptional(object, AreaPayloadKey::label, label);
    return object;
}

std::optional<AreaPayload> AreaPayload::fromJson(const QJsonObject &object)
{
    AreaPayload area;
    if (!readRequired(object, AreaPayloadKey::kind, area.kind) || !readOptional(object, AreaPayloadKey::label, area.label)
        || !readOptional(object, AreaPayloadKey::cushionKm, area.cushionKm)
        || !readOptional(object, AreaPayloadKey::widthKm, area.widthKm)
        || !readOptional(object, AreaPayloadKey::routeId, area.routeId))
        return std::nullopt;

    const QJsonValue geo = object.value(AreaPayloadKey::geo);
    if (!JsonFields::isAbsent(geo)) {
        if (!geo.isObject() || !(area.geo = GeoPayload::fromJson(geo.toObject())))
            return std::nullopt;
    }

    const QJsonValue pieces = object.value(AreaPayloadKey::pieces);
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
    QJsonObject object{{AreaPayloadKey::kind, kind}};
    writeOptional(object, AreaPayloadKey::label, label);
    if (geo)
        object.insert(AreaPayloadKey::geo, geo->toJson());
    writeOptional(object, AreaPayloadKey::cushionKm, cushionKm);
    writeOptional(object, AreaPayloadKey::widthKm, widthKm);
    if (pieces) {
        QJsonArray array;
        for (const AreaPiecePayload &piece : *pieces)
            array.append(piece.toJson());
        object.insert(AreaPayloadKey::pieces, array);
    }
    writeOptional(object, AreaPayloadKey::routeId, routeId);
    return object;
}
