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

void saveArray(UserDefaults &defaults, const QString &key, const QJsonArray &array)
{
    defaults.setData(key, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace StoredJson
