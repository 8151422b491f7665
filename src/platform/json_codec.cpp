#include "platform/json_codec.h"

#include <QJsonDocument>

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

QByteArray serialize(const QJsonValue &value)
{
    // QJsonDocument holds only objects and arrays: wrap the value in an array
    // and strip the brackets again.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

std::optional<QJsonValue> parse(const QByteArray &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + text + "]", &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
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
