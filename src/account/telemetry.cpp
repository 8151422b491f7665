/*
 * Records actions under a day's path and stamps a user's profile with the running build. The
 * static functions turn the values they are given into JSON or a day key, while the two public
 * calls read the clock, choose the path and start a request nobody waits for. Events are posted as
 * new records; the profile is patched, so the stamp is sent as a partial update.
 */
#include "account/telemetry.h"

#include "account/account_log.h"
#include "account/iso_time.h"
#include "model/app_calendar.h"
#include "platform/clock.h"
#include "platform/database_client.h"
#include "platform/ui_toolkit.h"

Telemetry::Telemetry(DatabaseClient &database, QString build, QString version, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_build(std::move(build))
    , m_version(std::move(version))
    , m_clock(clock)
{
}

QJsonObject Telemetry::eventRecord(const QString &action, const std::optional<QString> &email,
                                   const QHash<QString, QString> &extra, const QDateTime &at, const QString &build)
{
    // Only a missing email becomes "unknown"; one that is present but empty stays empty.
    QJsonObject record{{QStringLiteral("action"), action},
                       {QStringLiteral("email"), email ? email->toLower() : QStringLiteral("unknown")},
                       {QStringLiteral("at"), isoTimeText(at)},
                       {QStringLiteral("build"), build}};
    // An extra field "email" is stored as "m_email", next to the fixed "email".
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        record.insert(QStringLiteral("m_") + it.key(), it.value());
    return record;
}

QString Telemetry::dayKey(const QDateTime &at)
{
    // The zone decides the day: 02:30 UTC on 2 March 2025 is 21:30 on 1 March in New York, so the
    // key is "2025-03-01".
    return appCalendar().day(at).toString(QStringLiteral("yyyy-MM-dd"));
}

QJsonObject Telemetry::presenceFields(const QString &build, const QString &version, const QDateTime &at)
{
    // The record is shared with the other editions, which name their system
    // the same way; this one names the system it really runs on.
    return QJsonObject{{QStringLiteral("build"), build},
                       {QStringLiteral("appVersion"), version},
                       {QStringLiteral("device"), QStringLiteral("Linux ") + UIDevice::systemVersion()},
                       {QStringLiteral("lastSeenAt"), isoTimeText(at)}};
}

void Telemetry::logEvent(const QString &action, const std::optional<QString> &email,
                         const QHash<QString, QString> &extra)
{
    // One clock reading serves both the path and the record, so an action around midnight can't be
    // filed under one day and stamped with a moment of the next.
    const QDateTime now = m_clock.now();
    const DatabasePath path = DatabasePath(QStringLiteral("telemetry")).child(dayKey(now));
    QCoro::connect(post(path, eventRecord(action, email, extra, now, m_build)), this, [] {});
}

void Telemetry::updateProfilePresence(const QString &uid)
{
    const DatabasePath path = DatabasePath(QStringLiteral("users"))
                                  .child(uid, SegmentGrammar::isUserId)
                                  .child(QStringLiteral("profile"));
    QCoro::connect(patch(path, presenceFields(m_build, m_version, m_clock.now())), this, [] {});
}

QCoro::Task<> Telemetry::post(DatabasePath path, QJsonObject record)
{
    const DatabaseReply reply = co_await m_database.post(path, record);
    // This debug line is the only trace of a failed request, as the callers' callbacks are empty.
    if (!reply.isSuccess())
        qCDebug(lcAccount) << "telemetry not recorded:" << reply.status;
}

QCoro::Task<> Telemetry::patch(DatabasePath path, QJsonObject fields)
{
    const DatabaseReply reply = co_await m_database.patch(path, fields);
    if (!reply.isSuccess())
        qCDebug(lcAccount) << "presence not stamped:" << reply.status;
}
