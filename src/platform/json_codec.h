#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QUuid>

#include <optional>

// The stored JSON shared with the other editions writes instants as seconds
// since 2001-01-01 00:00:00 UTC and UUIDs as upper-case hyphenated text.
namespace JsonCodec {

double referenceSeconds(const QDateTime &instant);
QDateTime fromReferenceSeconds(double seconds);

QJsonValue instantToJson(const QDateTime &instant);
// Accepts a JSON number only; anything else is "absent or unreadable".
std::optional<QDateTime> instantFromJson(const QJsonValue &value);

// Any JSON value, scalars included, as compact text and back. The realtime
// database answers scalars ("null", "true", "\"text\"") as whole bodies.
QByteArray serialize(const QJsonValue &value);
std::optional<QJsonValue> parse(const QByteArray &text);

QString uuidText(const QUuid &uuid);
// Accepts hyphenated UUID text in either case, without braces.
std::optional<QUuid> uuidFromText(const QString &text);
std::optional<QUuid> uuidFromJson(const QJsonValue &value);

// Decodes each element on its own and drops the ones that fail, so one bad
// record never empties a list.
template <typename T, typename Decode>
QList<T> decodeEach(const QJsonArray &array, Decode decode)
{
    QList<T> out;
    out.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (std::optional<T> decoded = decode(element))
            out.append(std::move(*decoded));
    }
    return out;
}

// The common case: records with `static std::optional<T> fromJson(const QJsonObject &)`.
template <typename T>
QList<T> decodeList(const QJsonArray &array)
{
    return decodeEach<T>(array, [](const QJsonValue &element) -> std::optional<T> {
        if (!element.isObject())
            return std::nullopt;
        return T::fromJson(element.toObject());
    });
}

template <typename T>
QJsonArray encodeList(const QList<T> &items)
{
    QJsonArray array;
    for (const T &item : items)
        array.append(item.toJson());
    return array;
}

} // namespace JsonCodec
