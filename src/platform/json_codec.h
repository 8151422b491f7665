#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QUuid>

#include <optional>

// The stored JSON shared with the other editions writes instants as seconds
// since 2001-01-01 00:00:00 UTC and UUIDs as upper-case hyphenated text.
namespace JsonCodec {

double referenceSeconds(const QDateTime &instant);
QDateTime fromReferenceSeconds(double seconds);

QJsonValue instantToJson(const QDateTime &instant);
// Accepts a JSON number only; anything else is "absent or unreadable".
std::optional<QDateTime> instantFromJson(const QJsonValue &value);

// Any JSON value, scalars included, as compact text and back. The realtime
// database answers scalars ("null", "true", "\"text\"") as whole bodies.
QByteArray serialize(const QJsonValue &value);
std::optional<QJsonValue> parse(const QByteArray &text);

QString uuidText(const QUuid &uuid);
// Accepts hyphenated UUID text in either case, without braces.
std::optional<QUuid> uuidFromText(const QString &text);
std::optional<QUuid> uuidFromJson(const QJsonValue &value);

} // namespace JsonCodec
