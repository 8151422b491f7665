#pragma once

#include "model/json_fields.h"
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

void setAside(UserDefaults &defaults, const QString &key);

void saveArray(UserDefaults &defaults, const QString &key, const QJsonArray &array);

// What a stored list decodes to. Pure, so it may run on any thread.
template <typename T>
struct DecodedList {
    std::optional<QList<T>> records; // nothing: no list could be read
    bool needsSetAside = false; // something stored could not be read
};

template <typename T, typename Decode>
DecodedList<T> decodeList(const QByteArray &stored, Decode decode)
{
    const QJsonDocument document = QJsonDocument::fromJson(stored);
    if (!document.isArray())
        return {std::nullopt, true};
    const QJsonArray array = document.array();
    DecodedList<T> decoded{QList<T>(), false};
    decoded.records->reserve(array.size());
    for (const QJsonValue &element : array) {
        if (std::optional<T> record = decode(element))
            decoded.records->append(std::move(*record));
        else
            decoded.needsSetAside = true;
    }
    return decoded;
}

// Keeps an unreadable stored value aside and gives what could be read.
template <typename T>
std::optional<QList<T>> adoptDecoded(UserDefaults &defaults, const QString &key, DecodedList<T> decoded)
{
    if (decoded.needsSetAside)
        setAside(defaults, key);
    return std::move(decoded.records);
}

template <typename T, typename Decode>
std::optional<QList<T>> loadList(UserDefaults &defaults, const QString &key, Decode decode)
{
    const std::optional<QByteArray> stored = defaults.data(key);
    if (!stored)
        return std::nullopt;
    return adoptDecoded(defaults, key, decodeList<T>(*stored, decode));
}

template <typename T>
std::optional<QList<T>> loadRecords(UserDefaults &defaults, const QString &key)
{
    return loadList<T>(defaults, key, JsonFields::typedElement<T>);
}

template <typename T>
void saveRecords(UserDefaults &defaults, const QString &key, const QList<T> &records)
{
    saveArray(defaults, key, JsonFields::listToJson(records));
}

} // namespace StoredJson
