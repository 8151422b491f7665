#include "model/area_payload.h"

#include "model/area_payload_keys.h"
#include "model/json_fields.h"

using JsonFields::readOptional;
using JsonFields::readRequired;
using JsonFields::writeOptional;

namespace Key = AreaPayloadKey;

std::optional<AreaPiecePayload> AreaPiecePayload::fromJson(const QJsonObject &object)
{
    AreaPiecePayload piece;
    if (!readRequired(object, Key::lat, piece.lat) || !readRequired(object, Key::lon, piece.lon)
        || !readOptional(object, Key::radiusKm, piece.radiusKm) || !readOptional(object, Key::label, piece.label))
        return std::nullopt;
    return piece;
}

QJsonObject AreaPiecePayload::toJson() const
{
    QJsonObject object{{Key::lat, lat}, {Key::lon, lon}};
    writeOptional(object, Key::radiusKm, radiusKm);
    writeOptional(object, Key::label, label);
    return object;
}

std::optional<AreaPayload> AreaPayload::fromJson(const QJsonObject &object)
{
    AreaPayload area;
    if (!readRequired(object, Key::kind, area.kind) || !readOptional(object, Key::label, area.label)
        || !readOptional(object, Key::cushionKm, area.cushionKm) || !readOptional(object, Key::widthKm, area.widthKm)
        || !readOptional(object, Key::routeId, area.routeId))
        return std::nullopt;

    const QJsonValue geo = object.value(Key::geo);
    if (!JsonFields::isAbsent(geo)) {
        if (!geo.isObject() || !(area.geo = GeoPayload::fromJson(geo.toObject())))
            return std::nullopt;
    }

    const QJsonValue pieces = object.value(Key::pieces);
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
    QJsonObject object{{Key::kind, kind}};
    writeOptional(object, Key::label, label);
    if (geo)
        object.insert(Key::geo, geo->toJson());
    writeOptional(object, Key::cushionKm, cushionKm);
    writeOptional(object, Key::widthKm, widthKm);
    if (pieces) {
        QJsonArray array;
        for (const AreaPiecePayload &piece : *pieces)
            array.append(piece.toJson());
        object.insert(Key::pieces, array);
    }
    writeOptional(object, Key::routeId, routeId);
    return object;
}
