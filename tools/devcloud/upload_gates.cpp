/*
 * Decides from the database tree whether an archive accepts an upload from a given contributor.
 * archiveNamedBy finds the archive's invite record, closedArchive judges its status, and
 * seatRefusal judges the contributor by ban, ledger key and seat count. In the refusal checks,
 * nullopt means no objection. Nothing here writes to the tree: seats are worked out anew from the
 * ledger's entry keys on each call.
 */
#include "upload_gates.h"

#include "credential_store.h"
#include "database_keys.h"
#include "database_tree.h"

#include <QSet>

#include <limits>

namespace {

constexpr int kDefaultContributorCap = 10;
// A ledger entry key starts with the upload's "yyyyMMdd_HHmmss" and "_".
constexpr qsizetype kLedgerStampLength = 16;

using DatabaseKeys::emailKey;
using DatabaseKeys::safeKey;

QJsonValue valueAt(const QJsonValue &root, const QStringList &path)
{
    return DatabaseTree::valueAt(root, path);
}

// How the ledger's entry keys name a contributor, compared without case.
QString contributorKey(const QString &email)
{
    // Lowered again after safeKey, because ledger keys are lowered before they are compared with
    // this.
    return safeKey(email.toLower()).toLower();
}

// A JSON number that is a whole number in range, as the client reads caps and seats.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    // toInteger returns its default for anything but a whole number in range, so two different
    // defaults expose the fallback: 2.5 gives 0 and then 1, hence nullopt, while a stored 0 gives
    // 0 both times and is kept.
    const qint64 number = value.toInteger(0);
    if (number != value.toInteger(1))
        return std::nullopt;
    return number;
}

// The owner's subscription decides first (the tier "unlimited" or seats
// stored as null mean no limit, a whole number is the limit); without one
// readable, the archive's own whole-number cap, else 10.
// The ledger's entries filed under the address's contributor key.
QList<QJsonObject> entriesUnderKey(const QJsonValue &root, const QString &archiveKey, const QString &email)
{
    const QString key = contributorKey(email);
    QList<QJsonObject> entries;
    const QJsonObject ledger = valueAt(root, {QStringLiteral("manifest_ledger"), archiveKey}).toObject();
    // A key such as "yyyyMMdd_HHmmss_ann" has 15 stamp characters and an underscore, so mid(16)
    // leaves "ann". Keys with nothing after the stamp name nobody and are skipped.
    for (auto it = ledger.begin(); it != ledger.end(); ++it)
        if (it.key().size() > kLedgerStampLength && it.key().mid(kLedgerStampLength).toLower() == key)
            entries.append(it.value().toObject());
    return entries;
}

QJsonValue uploaderOf(const QJsonObject &entry)
{
    return entry.value(QStringLiteral("uploaderEmail"));
}

// The largest number of contributors besides the owner. A limit of 0 is valid and admits no new
// contributor.
qint64 seatLimit(const QJsonValue &root, const QString &owner, const QString &archiveKey)
{
    const QJsonValue subscription =
        owner.isEmpty() ? QJsonValue() : valueAt(root, {QStringLiteral("subscriptions"), emailKey(owner)});
    if (subscription.isObject()) {
        const QJsonObject fields = subscription.toObject();
        const QJsonValue seats = fields.value(QStringLiteral("seats"));
        // A missing "seats" reads as undefined, not null, so it doesn't mean unlimited; it fails
        // wholeNumber and falls through to the archive's cap.
        if (fields.value(QStringLiteral("tier")) == QJsonValue(QStringLiteral("unlimited")) || seats.isNull())
            return std::numeric_limits<qint64>::max();
        if (const auto limit = wholeNumber(seats))
            return *limit;
    }
    return wholeNumber(valueAt(root, {QStringLiteral("archive_config"), archiveKey, QStringLiteral("contributorCap")}))
        .value_or(kDefaultContributorCap);
}

} // namespace

namespace UploadGates {

std::optional<QJsonObject> archiveNamedBy(const QJsonValue &root, const QString &archiveKey)
{
    const QJsonObject invites = valueAt(root, {QStringLiteral("invites")}).toObject();
    for (auto it = invites.begin(); it != invites.end(); ++it) {
        const QJsonObject record = it.value().toObject();
        const QString folder = record.value(QStringLiteral("driveFolderId")).toString();
        // Invites are keyed by code, so the archive is found by scanning for the folder whose safe
        // key matches. Records without a folder are skipped so that an empty id can't match.
        if (!folder.isEmpty() && safeKey(folder) == archiveKey)
            return record;
    }
    return std::nullopt;
}

// The first reason that applies wins: an archive both lapsed and paused reports "archive_lapsed".
std::optional<UploadRefusal> closedArchive(const QJsonObject &record)
{
    const QString status = record.value(QStringLiteral("status")).toString();
    if (status == QStringLiteral("retired"))
        return UploadRefusal{403, QStringLiteral("archive_retired")};
    if (status == QStringLiteral("lapsed"))
        return UploadRefusal{403, QStringLiteral("archive_lapsed")};
    if (record.value(QStringLiteral("submissionsPaused")).toBool())
        return UploadRefusal{403, QStringLiteral("submissions_paused")};
    return std::nullopt;
}

bool contributorKeyHeldByAnother(const QJsonValue &root, const QString &archiveKey, const QString &email)
{
    const QList<QJsonObject> entries = entriesUnderKey(root, archiveKey, email);
    return std::any_of(entries.begin(), entries.end(), [&email](const QJsonObject &entry) {
        // Entries without a text uploader are no evidence of another holder, so they don't count
        // against the address.
        return uploaderOf(entry).isString() && !sameEmail(uploaderOf(entry).toString(), email);
    });
}

// Sharing the contributor key isn't enough: an entry must also record this address as its
// uploader.
bool holdsSeat(const QJsonValue &root, const QString &archiveKey, const QString &email)
{
    const QList<QJsonObject> entries = entriesUnderKey(root, archiveKey, email);
    return std::any_of(entries.begin(), entries.end(),
                       [&email](const QJsonObject &entry) { return sameEmail(uploaderOf(entry).toString(), email); });
}

std::optional<UploadRefusal> seatRefusal(const QJsonValue &root, const QString &archiveKey, const QString &ownerEmail,
                                         const QString &contributorEmail, bool admin)
{
    if (admin || sameEmail(ownerEmail, contributorEmail))
        return std::nullopt;
    const QJsonValue ban = valueAt(root, {QStringLiteral("archive_config"), archiveKey, QStringLiteral("banned"),
                                          emailKey(contributorEmail)});
    // Any stored value counts as a ban, even false; only null lifts it.
    if (!ban.isNull())
        return UploadRefusal{403, QStringLiteral("contributor_banned")};
    // Must come before the seat check below, which compares keys alone and would let this address
    // pass on another contributor's seat.
    if (contributorKeyHeldByAnother(root, archiveKey, contributorEmail))
        return UploadRefusal{403, QStringLiteral("email_key_taken")};
    // A seat is one contributor already in the archive's ledger, named by the
    // key after the stamp; the owner holds none.
    QSet<QString> seated;
    const QJsonObject ledger = valueAt(root, {QStringLiteral("manifest_ledger"), archiveKey}).toObject();
    for (auto it = ledger.begin(); it != ledger.end(); ++it)
        if (it.key().size() > kLedgerStampLength)
            seated.insert(it.key().mid(kLedgerStampLength).toLower());
    seated.remove(contributorKey(ownerEmail));
    // Checked before the limit, so contributors already seated can go on uploading when the
    // archive is full or its limit has been lowered.
    if (seated.contains(contributorKey(contributorEmail)))
        return std::nullopt;
    // With a limit of 10, a newcomer passes while 9 others are seated and is refused once there
    // are 10.
    if (seated.size() >= seatLimit(root, ownerEmail, archiveKey))
        return UploadRefusal{403, QStringLiteral("seats_full")};
    return std::nullopt;
}

} // namespace UploadGates
