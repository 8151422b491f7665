/*
 * Reads a list that may be stored as an array or as an object with numbered keys, and defines the
 * order of those keys.
 */
#include "model/mac_record_lists.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>

namespace MacRecordLists {
namespace {
qint64 keyValue(const QString &key)
{
    // A lone sign or an empty key has no digits and counts as 0.
    const qsizetype digitsFrom = key.startsWith(u'+') || key.startsWith(u'-') ? 1 : 0;
    if (key.size() == digitsFrom)
        return 0;
    // Checking the characters first rejects keys such as " 7", which toLongLong would accept
    // because it ignores surrounding spaces.
    for (qsizetype i = digitsFrom; i < key.size(); ++i) {
        if (key[i] < u'0' || key[i] > u'9')
            return 0;
    }
    bool fits = false;
    const qint64 value = key.toLongLong(&fits, 10);
    return fits ? value : 0;
}
} // namespace

QList<QJsonObject> dictionaryList(const QJsonValue &value)
{
    QList<QJsonObject> list;
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray()) {
            if (element.isObject())
                list.append(element.toObject());
        }
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        QStringList keys = object.keys();
        // keys() comes sorted as text, so "0", "10", "2" has to be put into the order "0", "2",
        // "10". Keys of equal value keep their text order.
        std::stable_sort(keys.begin(), keys.end(), numericKeyOrder);
        for (const QString &key : keys) {
            const QJsonValue element = object.value(key);
            if (element.isObject())
                list.append(element.toObject());
        }
    }
    return list;
}

bool numericKeyOrder(const QString &a, const QString &b)
{
    return keyValue(a) < keyValue(b);
}

} // namespace MacRecordLists
