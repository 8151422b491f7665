#include "platform/json_finite.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace JsonFinite {

bool holdsOnlyFiniteNumbers(const QJsonValue &value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return holdsOnlyFiniteNumbers(v); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return std::all_of(object.begin(), object.end(), [](const QJsonValue &v) { return holdsOnlyFiniteNumbers(v); });
    }
    return true;
}

} // namespace JsonFinite
