/*
 * Decides whether a user may contribute to an archive, with check() as the main path and the other
 * methods as its steps. Who is seated is derived from the keys of the upload ledger, not from a
 * separate member list, so contributorKey() must produce the same form as ledgerContributorKeys().
 * The limit comes from the owner's subscription or, failing that, from the archive's own cap.
 * Nothing is written or reserved here: a newcomer takes a seat only once the ledger holds an
 * upload of theirs.
 */
#include "gates/contributor_seats.h"

#include "gates/gate_keys.h"
#include "model/admin_emails.h"

#include <QJsonObject>

namespace {

// A ledger entry key starts with the upload's "yyyyMMdd_HHmmss" and "_".
constexpr qsizetype kLedgerStampLength = 16;

DatabasePath archiveConfig(const QString &archiveFolderId)
{
    return DatabasePath(QStringLiteral("archive_config")).child(GateKeys::archiveKey(archiveFolderId));
}

} // namespace

ContributorSeats::ContributorSeats(GateRecords &records, QSet<QString> adminEmails)
    : m_records(records)
    , m_adminEmails(std::move(adminEmails))
{
}

QString ContributorSeats::contributorKey(const QString &email)
{
    // Lower-cased again after the encoding because ledger keys are lower-cased as a whole; a
    // difference in case would count one person twice.
    return GateKeys::archiveKey(email.toLower()).toLower();
}

QCoro::Task<std::optional<qint64>> ContributorSeats::ownerSeatLimit(std::optional<QString> ownerEmail)
{
    if (!ownerEmail || ownerEmail->isEmpty())
        co_return std::nullopt;
    // A subscription is its owner's to read; anyone reads the two fields that
    // set the seats. The database keeps no null, so a record without seats
    // leaves the archive's cap to decide.
    const DatabasePath subscription = DatabasePath(QStringLiteral("subscriptions")).child(GateKeys::emailKey(*ownerEmail));
    const QJsonValue tier = co_await m_records.readJson(subscription.child(QStringLiteral("tier")));
    // Checked first, so an unlimited tier wins over any stored seat number.
    if (tier == QJsonValue(QStringLiteral("unlimited")))
        co_return noSeatLimit;
    const QJsonValue seats = co_await m_records.readJson(subscription.child(QStringLiteral("seats")));
    co_return GateRecords::wholeNumber(seats);
}

QCoro::Task<qint64> ContributorSeats::contributorCap(QString archiveFolderId)
{
    const DatabasePath path = archiveConfig(archiveFolderId).child(QStringLiteral("contributorCap"));
    const QJsonValue cap = co_await m_records.readJson(path);
    // A cap that is absent or not a whole number falls back to the default.
    co_return GateRecords::wholeNumber(cap).value_or(defaultContributorCap);
}

QCoro::Task<QSet<QString>> ContributorSeats::contributorKeys(QString archiveFolderId)
{
    const DatabasePath ledger = DatabasePath(QStringLiteral("manifest_ledger")).child(GateKeys::archiveKey(archiveFolderId));
    const QJsonValue entries = co_await m_records.readJson(ledger, true);
    co_return ledgerContributorKeys(entries.toObject());
}

QSet<QString> ContributorSeats::ledgerContributorKeys(const QJsonObject &ledgerEntries)
{
    QSet<QString> keys;
    keys.reserve(ledgerEntries.size());
    for (auto it = ledgerEntries.constBegin(); it != ledgerEntries.constEnd(); ++it) {
        // "yyyyMMdd_HHmmss_anna" yields "anna", and the set merges repeated uploads into one seat.
        // Keys of 16 characters or fewer name nobody and are skipped, so no empty key takes a
        // seat.
        if (it.key().size() > kLedgerStampLength)
            keys.insert(it.key().mid(kLedgerStampLength).toLower());
    }
    return keys;
}

qsizetype ContributorSeats::seatsTaken(QSet<QString> contributorKeys, const std::optional<QString> &ownerEmail)
{
    // The owner holds no seat: three keys including the owner's give 2.
    if (ownerEmail)
        contributorKeys.remove(contributorKey(*ownerEmail));
    return contributorKeys.size();
}

QCoro::Task<bool> ContributorSeats::isBanned(QString archiveFolderId, QString email)
{
    const DatabasePath path = archiveConfig(archiveFolderId).child(QStringLiteral("banned")).child(GateKeys::emailKey(email));
    const QJsonValue entry = co_await m_records.readJson(path);
    // Any stored value bans, even false; a failed read does not.
    co_return !entry.isNull() && !entry.isUndefined();
}

// The query is taken by value because it is used again after suspensions, when the caller's object
// may be gone.
QCoro::Task<ContributorSeats::Verdict> ContributorSeats::check(Query query)
{
    if (query.isOwner || isAdminEmail(query.userEmail, m_adminEmails))
        co_return Verdict{};
    // Comes before the seat check, so a ban also stops someone who has already uploaded.
    if (co_await isBanned(query.archiveFolderId, query.userEmail))
        co_return Verdict{Verdict::Kind::Banned};
    QSet<QString> seated = co_await contributorKeys(query.archiveFolderId);
    if (query.ownerEmail)
        seated.remove(contributorKey(*query.ownerEmail));
    // Someone already seated may go on contributing even when the archive is at or over its limit.
    if (seated.contains(contributorKey(query.userEmail)))
        co_return Verdict{};
    std::optional<qint64> limit = co_await ownerSeatLimit(query.ownerEmail);
    if (!limit)
        limit = co_await contributorCap(query.archiveFolderId);
    // With a limit of 10, nine taken seats admit a newcomer and ten refuse; a limit of 0 admits no
    // newcomer.
    if (seated.size() < *limit)
        co_return Verdict{};
    co_return Verdict{Verdict::Kind::SeatsFull, *limit};
}
