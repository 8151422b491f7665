#pragma once

#include "gates/gate_records.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

class Clock;

// The beta's switches and lists under "beta_config/": the kill switch, the
// newest build seen, the allow-list of archive creators and the access
// requests of would-be owners. The gate fails open: no read ends in an error,
// and one that fails neither pauses the program nor takes away the right to
// create archives. The administrators' screen reads through the `read…`
// forms, which tell a failed read from an empty record. Writes are sent once
// and tell whether the database took them.
class BetaGate {
public:
    struct AccessRequest {
        QString email;
        std::optional<QString> name;
        std::optional<QString> instagram;
        std::optional<QString> phone;
        std::optional<QString> source;
        std::optional<QString> requestedAt;
        bool operator==(const AccessRequest &) const = default;
    };

    // `buildNumber` is this build's number as text.
    BetaGate(GateRecords &records, QSet<QString> adminEmails, QString buildNumber, Clock &clock);

    // Off only while "appEnabled" holds false (or 0).
    QCoro::Task<bool> isAppEnabled();
    // Nothing when the switch couldn't be read.
    QCoro::Task<std::optional<bool>> readAppEnabled();
    QCoro::Task<bool> setAppEnabled(bool enabled);
    // Whether a newer build than this one has been published. A copy that
    // finds an older number or none publishes its own.
    QCoro::Task<bool> checkForUpdate();
    // Administrators always; others unless their allow-list entry reads as
    // absent. A failed read allows.
    QCoro::Task<bool> isAllowedOwner(QString email);
    // Whether the address is an administrator's or on the allow-list, for a
    // caller that grants a right by it: nothing when the read failed or its
    // answer isn't JSON, so such a caller can withhold the right.
    QCoro::Task<std::optional<bool>> allowListHolds(QString email);
    // The stored addresses in code-point order; empty when any entry isn't text.
    QCoro::Task<QStringList> allowedOwners();
    // Nothing when the list couldn't be read.
    QCoro::Task<std::optional<QStringList>> readAllowedOwners();
    // Sends nothing (and is false) for a text without "@".
    QCoro::Task<bool> addAllowedOwner(QString email);
    QCoro::Task<bool> removeAllowedOwner(QString email);
    // Replaces any earlier request of the same address.
    QCoro::Task<> submitAccessRequest(QString email);
    // Newest first, undated last; empty when any member isn't text.
    QCoro::Task<QList<AccessRequest>> pendingRequests();
    // Nothing when the requests couldn't be read.
    QCoro::Task<std::optional<QList<AccessRequest>>> readPendingRequests();
    QCoro::Task<bool> deleteRequest(QString email);

    // The address lower-cased and trimmed of spaces and tabs, as stored.
    static QString storedEmail(const QString &email);
    // A decimal whole number with an optional sign and nothing else.
    static std::optional<qint64> buildNumberValue(const QString &text);

private:
    GateRecords &m_records;
    QSet<QString> m_adminEmails;
    QString m_buildNumber;
    Clock &m_clock;
};
