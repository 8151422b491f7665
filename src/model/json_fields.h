#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include "platform/json_codec.h"

#include <cmath>
#include <optional>

// Strict typed access to the keys of a stored record. A required key must be
// present with the right JSON type; an optional key may be missing or null,
// but a value of the wrong type is still a failure (the caller decides whether
// that fails the record or only drops the field).
namespace JsonFields {

template <typename T>
std::optional<T> typed(const QJsonValue &value);

template <>
inline std::optional<QString> typed<QString>(const QJsonValue &value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

template <>
inline std::optional<double> typed<double>(const QJsonValue &value)
{
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

template <>
inline std::optional<bool> typed<bool>(const QJsonValue &value)
{
    return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
}

// Whole numbers: a JSON number without a fraction.
template <>
inline std::optional<qint64> typed<qint64>(const QJsonValue &value)
{
    if (!value.isDouble() || std::trunc(value.toDouble()) != value.toDouble())
        return std::nullopt;
    return value.toInteger();
}

// Instants: seconds since 2001-01-01 UTC as a JSON number.
template <>
inline std::optional<QDateTime> typed<QDateTime>(const QJsonValue &value)
{
    return JsonCodec::instantFromJson(value);
}

// UUIDs: hyphenated text (written upper-case).
template <>
inline std::optional<QUuid> typed<QUuid>(const QJsonValue &value)
{
    return JsonCodec::uuidFromJson(value);
}

inline QJsonValue toJsonValue(const QString &value) { return value; }
inline QJsonValue toJsonValue(double value) { return value; }
inline QJsonValue toJsonValue(bool value) { return value; }
inline QJsonValue toJsonValue(const QDateTime &value) { return JsonCodec::instantToJson(value); }
inline QJsonValue toJsonValue(const QUuid &value) { return JsonCodec::uuidText(value); }

// One element of a list: scalars through typed<T>, records (types with
// `static std::optional<T> fromJson(const QJsonObject &)`) through fromJson.
template <typename T>
std::optional<T> typedElement(const QJsonValue &element)
{
    if constexpr (requires(const QJsonObject &o) { T::fromJson(o); })
        return element.isObject() ? T::fromJson(element.toObject()) : std::nullopt;
    else
        return typed<T>(element);
}

// A JSON array whose elements all read as T. One misfit fails the whole list.
template <typename T>
std::optional<QList<T>> typedList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QList<T> out;
    out.reserve(array.size());
    for (const QJsonValue &element : array) {
        std::optional<T> read = typedElement<T>(element);
        if (!read)
            return std::nullopt;
        out.append(std::move(*read));
    }
    return out;
}

template <typename T>
QJsonArray listToJson(const QList<T> &items)
{
    QJsonArray array;
    for (const T &item : items) {
        if constexpr (requires { item.toJson(); })
            array.append(item.toJson());
        else
            array.append(toJsonValue(item));
    }
    return array;
}

inline bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// False when the key is missing, null or of another type.
template <typename T>
bool readRequired(const QJsonObject &object, QLatin1String key, T &out)
{
    std::optional<T> value = typed<T>(object.value(key));
    if (!value)
        return false;
    out = std::move(*value);
    return true;
}

// False only for a present value of the wrong type; missing and null leave
// `out` empty.
template <typename T>
bool readOptional(const QJsonObject &object, QLatin1String key, std::optional<T> &out)
{
    const QJsonValue value = object.value(key);
    out.reset();
    if (isAbsent(value))
        return true;
    out = typed<T>(value);
    return out.has_value();
}

// For fields whose unreadable value simply counts as absent.
template <typename T>
std::optional<T> readLenient(const QJsonObject &object, QLatin1String key)
{
    return typed<T>(object.value(key));
}

// Lists absent or null read as empty; anything but a list of T fails.
template <typename T>
bool readListOrEmpty(const QJsonObject &object, QLatin1String key, QList<T> &out)
{
    const QJsonValue value = object.value(key);
    out.clear();
    if (isAbsent(value))
        return true;
    std::optional<QList<T>> list = typedList<T>(value);
    if (!list)
        return false;
    out = std::move(*list);
    return true;
}

template <typename T>
bool readOptionalList(const QJsonObject &object, QLatin1String key, std::optional<QList<T>> &out)
{
    const QJsonValue value = object.value(key);
    out.reset();
    if (isAbsent(value))
        return true;
    out = typedList<T>(value);
    return out.has_value();
}

// A nested record (a type with `fromJson`): false only when present but unreadable.
template <typename T>
bool readOptionalRecord(const QJsonObject &object, QLatin1String key, std::optional<T> &out)
{
    const QJsonValue value = object.value(key);
    out.reset();
    if (isAbsent(value))
        return true;
    if (value.isObject())
        out = T::fromJson(value.toObject());
    return out.has_value();
}

template <typename T>
void writeOptional(QJsonObject &object, QLatin1String key, const std::optional<T> &value)
{
    if (value)
        object.insert(key, toJsonValue(*value));
}

template <typename T>
void writeOptional(QJsonObject &object, QLatin1String key, const std::optional<QList<T>> &value)
{
    if (value)
        object.insert(key, listToJson(*value));
}

// An event day that could not be read from the shared record is kept as an
// invalid QDateTime rather than a made-up day, and such a day is never written:
// the key is left out and reads back as unreadable again.
inline bool readEventDay(const QJsonObject &object, QLatin1String key, QDateTime &out)
{
    const QJsonValue value = object.value(key);
    out = QDateTime();
    if (isAbsent(value))
        return true;
    std::optional<QDateTime> day = typed<QDateTime>(value);
    if (!day)
        return false;
    out = *day;
    return true;
}

inline void writeEventDay(QJsonObject &object, QLatin1String key, const QDateTime &day)
{
    if (day.isValid())
        object.insert(key, toJsonValue(day));
}

} // namespace JsonFields
