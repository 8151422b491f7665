#include "fault.h"

#include <QHash>

namespace {
const QHash<QString, Fault::Action> &actionsByName()
{
    static const QHash<QString, Fault::Action> actions{{QStringLiteral("status"), Fault::Action::Status},
                                                       {QStringLiteral("delay"), Fault::Action::Delay},
                                                       {QStringLiteral("drop"), Fault::Action::Drop},
                                                       {QStringLiteral("dropReply"), Fault::Action::DropReply},
                                                       {QStringLiteral("malformed"), Fault::Action::Malformed},
                                                       {QStringLiteral("partialBody"), Fault::Action::PartialBody}};
    return actions;
}
} // namespace

Fault Fault::reply(const QString &pathPattern, int status, const QString &body)
{
    Fault fault;
    fault.pathPattern = pathPattern;
    fault.status = status;
    fault.body = body;
    return fault;
}

std::optional<Fault> Fault::fromJson(const QJsonObject &object)
{
    Fault fault;
    fault.pathPattern = object.value(QStringLiteral("path")).toString();
    fault.method = object.value(QStringLiteral("method")).toString().toUpper();
    const QString action = object.value(QStringLiteral("action")).toString(QStringLiteral("status"));
    if (fault.pathPattern.isEmpty() || !actionsByName().contains(action))
        return std::nullopt;
    fault.action = actionsByName().value(action);
    fault.status = object.value(QStringLiteral("status")).toInt(503);
    fault.body = object.value(QStringLiteral("body")).toString();
    fault.delayMs = object.value(QStringLiteral("delayMs")).toInt(0);
    fault.remaining = object.value(QStringLiteral("count")).toInt(1);
    fault.keepBytes = object.value(QStringLiteral("keepBytes")).toInt(0);
    fault.after = object.value(QStringLiteral("after")).toInt(0);
    if (fault.remaining < 1 || fault.status < 100 || fault.status > 599 || fault.delayMs < 0 || fault.keepBytes < 0
        || fault.after < 0)
        return std::nullopt;
    return fault;
}

QJsonObject Fault::toJson() const
{
    return QJsonObject{{QStringLiteral("path"), pathPattern},
                       {QStringLiteral("action"), actionsByName().key(action)},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("body"), body},
                       {QStringLiteral("delayMs"), delayMs},
                       {QStringLiteral("count"), remaining},
                       {QStringLiteral("keepBytes"), keepBytes},
                       {QStringLiteral("after"), after},
                       {QStringLiteral("method"), method}};
}
