#pragma once

#include "platform/user_defaults.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QString>

#include <optional>

// Lists kept in the user defaults as the data of one JSON array. Reading goes
// element by element: a record that fails to decode is dropped instead of
// emptying the list, and whenever anything could not be read the stored value
// is first copied aside (under the key plus "_Unreadable") so that the next
// save cannot destroy it.
namespace StoredJson {

QString setAsideKey(const QString &key);

// The stored array, or nothing when the key is missing or does not hold a
// JSON array (which is then set aside).
std::optional<QJsonArray> loadArray(UserDefaults &defaults, const QString &key);
void setAside(UserDefaults &defaults, const QString &key);

void saveArray(UserDefaults &defaults, const QString &key, const QJsonArray &array);

template <typename T, typename Decode>
std::optional<QList<T>> loadList(UserDefaults &defaults, const QString &key, Decode decode)
{
    const std::optional<QJsonArray> array = loadArray(defaults, key);
    if (!array)
        return std::nullopt;
    QList<T> records;
    records.reserve(array->size());
    bool allRead = true;
    for (const QJsonValue &element : *array) {
        if (std::optional<T> record = decode(element))
            records.append(std::move(*record));
        else
            allRead = false;
    }
    if (!allRead)
        setAside(defaults, key);
    return records;
}

// Records with `static std::optional<T> fromJson(const QJsonObject &)`.
template <typename T>
std::optional<QList<T>> loadRecords(UserDefaults &defaults, const QString &key)
{
    return loadList<T>(defaults, key, [](const QJsonValue &element) -> std::optional<T> {
        return element.isObject() ? T::fromJson(element.toObject()) : std::nullopt;
    });
}

template <typename T>
void saveRecords(UserDefaults &defaults, const QString &key, const QList<T> &records)
{
    QJsonArray array;
    for (const T &record : records)
        array.append(record.toJson());
    saveArray(defaults, key, array);
}

} // namespace StoredJson
