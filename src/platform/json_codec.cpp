#include "platform/json_codec.h"

#include <cmath>

namespace JsonCodec {
namespace {
const QDateTime &referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}
} // namespace

double referenceSeconds(const QDateTime &instant)
{
    return double(referenceDate().msecsTo(instant)) / 1000.0;
}

QDateTime fromReferenceSeconds(double seconds)
{
    // QDateTime keeps milliseconds; rounding (not truncating) makes every
    // millisecond-precise value come back as the same JSON number.
    return referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

QJsonValue instantToJson(const QDateTime &instant)
{
    return referenceSeconds(instant);
}

std::optional<QDateTime> instantFromJson(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double seconds = value.toDouble();
    if (!std::isfinite(seconds))
        return std::nullopt;
    return fromReferenceSeconds(seconds);
}

QString uuidText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(const QString &text)
{
    if (text.size() != 36)
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(text);
    if (uuid.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return uuid;
}

std::optional<QUuid> uuidFromJson(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return uuidFromText(value.toString());
}

} // namespace JsonCodec
