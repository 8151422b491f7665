#include "model/stored_json.h"

namespace StoredJson {

QString setAsideKey(const QString &key)
{
    return key + QStringLiteral("_Unreadable");
}

void setAside(UserDefaults &defaults, const QString &key)
{
    if (const std::optional<QByteArray> stored = defaults.data(key))
        defaults.setData(setAsideKey(key), *stored);
}

std::optional<QJsonArray> loadArray(UserDefaults &defaults, const QString &key)
{
    const std::optional<QByteArray> stored = defaults.data(key);
    if (!stored)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*stored);
    if (!document.isArray()) {
        setAside(defaults, key);
        return std::nullopt;
    }
    return document.array();
}

void saveArray(UserDefaults &defaults, const QString &key, const QJsonArray &array)
{
    defaults.setData(key, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace StoredJson
