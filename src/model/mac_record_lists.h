#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// Lists inside an invite record arrive as JSON arrays, possibly holding nulls,
// or as objects keyed by position ("0", "1", …) when the database has turned
// an array with gaps into an object. The desktop search reads both alike.
namespace MacRecordLists {

// The list's object elements in order; other elements are dropped. An object
// is read in numericKeyOrder; a value that is neither gives an empty list.
QList<QJsonObject> dictionaryList(const QJsonValue &value);

// True when key a comes before key b: each read as a signed decimal whole
// number within 64 bits, every other key counting as 0 (so "2" < "10" and
// "x" sorts with "0").
bool numericKeyOrder(const QString &a, const QString &b);

} // namespace MacRecordLists
