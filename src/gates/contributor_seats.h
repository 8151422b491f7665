#pragma once

#include "gates/gate_records.h"

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <limits>
#include <optional>

// What decides whether a contributor may still send photos into an archive:
// bans, the contributors already in its ledger, the owner's seat limit and
// the archive's own cap. Each archive is named by its Drive folder id. No
// read ends in an error; a failure gives the fixed result each names, so a
// backend that can't be reached never bans anyone and never fills an archive.
class ContributorSeats {
public:
    static constexpr qint64 noSeatLimit = std::numeric_limits<qint64>::max();
    static constexpr qint64 defaultContributorCap = 10;

    struct Query {
        QString archiveFolderId;
        std::optional<QString> ownerEmail;
        QString userEmail;
        bool isOwner = false; // the user owns the archive
    };
    struct Verdict {
        enum class Kind { Passes, Banned, SeatsFull };
        Kind kind = Kind::Passes;
        qint64 seatLimit = 0; // for SeatsFull
        bool operator==(const Verdict &) const = default;
    };

    ContributorSeats(GateRecords &records, QSet<QString> adminEmails);

    // The owner's subscription, read as its "tier" and "seats": no limit for
    // the tier "unlimited", else the whole number of seats; nothing (the
    // archive's cap applies) without an address or a readable number.
    QCoro::Task<std::optional<qint64>> ownerSeatLimit(std::optional<QString> ownerEmail);
    // The archive's own cap; 10 when none can be read.
    QCoro::Task<qint64> contributorCap(QString archiveFolderId);
    // One key per contributor in the archive's ledger: each entry key without
    // its "yyyyMMdd_HHmmss_" stamp, lower-cased. Read shallow, so only the
    // keys travel. Empty when the ledger can't be read.
    QCoro::Task<QSet<QString>> contributorKeys(QString archiveFolderId);
    // Banned only when the archive's ban entry for the address exists: a
    // failed read or an error reply is no proof of a ban.
    QCoro::Task<bool> isBanned(QString archiveFolderId, QString email);

    // The check before sending into an archive. Its owner and administrators
    // pass; otherwise a ban refuses, a contributor already in the ledger
    // passes, and anyone new needs a free seat: the others in the ledger (the
    // owner not counted) must be fewer than the owner's seat limit or, when
    // the owner has none, the archive's cap.
    QCoro::Task<Verdict> check(Query query);

    // How a ledger entry key names its contributor: the key of the lower-cased address.
    static QString contributorKey(const QString &email);
    // The contributors of a ledger's entries: each key longer than its stamp,
    // without the stamp, lower-cased.
    static QSet<QString> ledgerContributorKeys(const QJsonObject &ledgerEntries);
    // The seats the contributor keys take: everyone but the owner.
    static qsizetype seatsTaken(QSet<QString> contributorKeys, const std::optional<QString> &ownerEmail);

private:
    GateRecords &m_records;
    QSet<QString> m_adminEmails;
};
