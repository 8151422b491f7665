/*
 * Builds report targets through one factory per kind, which all end in made, and turns a target
 * into the payload to send. The kind's text comes from rawValue alone, which kindFromRaw searches,
 * so reading and writing can't drift apart.
 */
#include "gates/lv_report_target.h"

namespace {
// Draws a new random id at each call, so two targets with equal fields still differ by id; report
// leaves the id out.
LVReportTarget made(LVReportTarget::Kind kind, QHash<QString, QString> fields)
{
    return LVReportTarget{.id = QUuid::createUuid(), .kind = kind, .fields = std::move(fields)};
}
} // namespace

LVReportTarget LVReportTarget::archive(const QString &code, const QString &name)
{
    QHash<QString, QString> fields;
    if (!code.isEmpty())
        fields.insert(QStringLiteral("code"), code);
    if (!name.isEmpty())
        fields.insert(QStringLiteral("archiveName"), name);
    return made(Kind::archive, std::move(fields));
}

LVReportTarget LVReportTarget::person(const QString &uid, const QString &username)
{
    // Unlike archive, this keeps both fields even when they are empty.
    return made(Kind::person, {{QStringLiteral("uid"), uid}, {QStringLiteral("username"), username}});
}

LVReportTarget LVReportTarget::photo()
{
    return made(Kind::photo, {});
}

QString LVReportTarget::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::archive:
        return QStringLiteral("archive");
    case Kind::person:
        return QStringLiteral("person");
    case Kind::photo:
        return QStringLiteral("photo");
    }
    return {};
}

std::optional<LVReportTarget::Kind> LVReportTarget::kindFromRaw(const QString &raw)
{
    for (const Kind kind : {Kind::archive, Kind::person, Kind::photo}) {
        if (raw == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

QJsonObject LVReportTarget::report(const QString &reason, const QString &note) const
{
    QJsonObject target;
    // A photo has no fields and so sends an empty object as "target".
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        target.insert(it.key(), it.value());
    QJsonObject payload;
    payload.insert(QStringLiteral("kind"), rawValue(kind));
    payload.insert(QStringLiteral("reason"), reason);
    payload.insert(QStringLiteral("note"), note);
    payload.insert(QStringLiteral("target"), target);
    return payload;
}
