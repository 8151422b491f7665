#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

class Clock;
class DatabaseClient;
class DatabasePath;

// Notable actions recorded in the cloud ("telemetry/<New York day>", one
// record each) and the presence stamp of the user's profile. Fire and
// forget: the calls only build text and return; the requests run on their
// own, their outcome is never reported and nothing is kept or retried.
class Telemetry : public QObject {
    Q_OBJECT
public:
    // `build` is the build number, `version` the version it belongs to.
    Telemetry(DatabaseClient &database, QString build, QString version, Clock &clock, QObject *parent = nullptr);

    // `email` lower-cased, "unknown" when none is given; each extra field is
    // stored under "m_" + its key, so none replaces a fixed key.
    void logEvent(const QString &action, const std::optional<QString> &email,
                  const QHash<QString, QString> &extra = {});
    // Stamps build, version, system and last-seen time into "users/<uid>/profile".
    void updateProfilePresence(const QString &uid);

    static QJsonObject eventRecord(const QString &action, const std::optional<QString> &email,
                                   const QHash<QString, QString> &extra, const QDateTime &at, const QString &build);
    // The day an action is filed under, in the event zone: "yyyy-MM-dd".
    static QString dayKey(const QDateTime &at);
    static QJsonObject presenceFields(const QString &build, const QString &version, const QDateTime &at);

private:
    QCoro::Task<> post(DatabasePath path, QJsonObject record);
    QCoro::Task<> patch(DatabasePath path, QJsonObject fields);

    DatabaseClient &m_database;
    QString m_build;
    QString m_version;
    Clock &m_clock;
};
