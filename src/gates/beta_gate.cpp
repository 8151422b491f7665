/*
 * Answers the beta's questions from records read through GateRecords and writes changes back the
 * same way; nothing read is cached, so a later call sees the current record. The list and switch
 * readers come in pairs: the "read" form returns nothing when the read failed, and the plain form
 * replaces that with a permissive or empty default. Checks of a single address ask the
 * administrators' set first and otherwise read just that address's entry. Addresses are normalised
 * by storedEmail() before they are written.
 */
#include "gates/beta_gate.h"

#include "gates/gate_keys.h"
#include "gates/safety_calls.h"
#include "model/admin_emails.h"
#include "platform/clock.h"
#include "platform/horizontal_trim.h"
#include "platform/json_codec.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QString kAppEnabled = QStringLiteral("appEnabled");
const QString kLatestBuild = QStringLiteral("latestBuild");
const QString kAllowedOwners = QStringLiteral("allowed_owners");
const QString kOwnerRequests = QStringLiteral("owner_requests");

DatabasePath config(const QString &key)
{
    return DatabasePath(QStringLiteral("beta_config")).child(key);
}

DatabasePath configEntry(const QString &list, const QString &email)
{
    return config(list).child(GateKeys::emailKey(email));
}

// The stored text is compared as code points, not as UTF-16 units.
bool codePointLess(const QString &a, const QString &b)
{
    // The two orders differ beyond the basic plane: U+1F600 starts with the unit D83D, so by
    // UTF-16 units it would sort before U+FF5E, but by code points it sorts after.
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

std::optional<BetaGate::AccessRequest> accessRequest(const QJsonObject &object)
{
    const auto text = [&](const char *key) -> std::optional<QString> {
        const QJsonValue value = object.value(QLatin1String(key));
        return value.isString() ? std::optional(value.toString()) : std::nullopt;
    };
    // Only the address is required; other fields that are absent or not text are left unset.
    const std::optional<QString> email = text("email");
    if (!email)
        return std::nullopt;
    return BetaGate::AccessRequest{*email, text("name"), text("instagram"), text("phone"), text("source"),
                                   text("requestedAt")};
}

bool allMembersAreText(const QJsonObject &object)
{
    // True for an empty object as well, so an empty list is not mistaken for a malformed one.
    return std::all_of(object.begin(), object.end(), [](const QJsonValueConstRef &value) { return value.isString(); });
}

} // namespace

BetaGate::BetaGate(GateRecords &records, QSet<QString> adminEmails, QString buildNumber, Clock &clock)
    : m_records(records)
    , m_adminEmails(std::move(adminEmails))
    , m_buildNumber(std::move(buildNumber))
    , m_clock(clock)
{
}

QString BetaGate::storedEmail(const QString &email)
{
    return trimmedHorizontal(email.toLower());
}

std::optional<qint64> BetaGate::buildNumberValue(const QString &text)
{
    // The pattern is stricter than toLongLong(), which skips surrounding whitespace: "12\n" is
    // rejected here, and \z is used because $ would let that final newline through.
    static const QRegularExpression decimal(QStringLiteral(R"(\A[+-]?[0-9]+\z)"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // Digits that overflow 64 bits match the pattern but fail the conversion, and give nothing
    // instead of a wrapped value.
    return ok ? std::optional(value) : std::nullopt;
}

QCoro::Task<bool> BetaGate::isAppEnabled()
{
    co_return (co_await readAppEnabled()).value_or(true);
}

QCoro::Task<std::optional<bool>> BetaGate::readAppEnabled()
{
    const DatabasePath path = config(kAppEnabled);
    const QJsonValue value = co_await m_records.readJson(path);
    // Undefined marks a failed read and must stay distinct from a stored value; a value that can't
    // be read as a boolean counts as on.
    if (value.isUndefined())
        co_return std::nullopt;
    co_return SafetyCalls::readBoolean(value).value_or(true);
}

QCoro::Task<bool> BetaGate::setAppEnabled(bool enabled)
{
    const DatabasePath path = config(kAppEnabled);
    const QJsonValue value(enabled);
    co_return co_await m_records.put(path, value);
}

QCoro::Task<bool> BetaGate::checkForUpdate()
{
    const std::optional<qint64> build = buildNumberValue(m_buildNumber);
    // A build without a usable positive number neither reports updates nor publishes itself.
    if (!build || *build <= 0)
        co_return false;
    const DatabasePath path = config(kLatestBuild);
    const std::optional<QByteArray> body = co_await m_records.readBody(path);
    if (!body)
        co_return false;
    // An answer without a readable whole number counts as 0, which is below any build that gets
    // this far, so this build's number is then published.
    const qint64 published = GateRecords::wholeNumber(JsonCodec::parse(*body).value_or(QJsonValue())).value_or(0);
    // For build 120, a published 121 returns true, and 120 returns false without a write. With 119
    // the code goes on to store 120 and returns false.
    if (published >= *build)
        co_return published > *build;
    const QJsonValue value(*build);
    co_await m_records.put(path, value);
    co_return false;
}

QCoro::Task<bool> BetaGate::isAllowedOwner(QString email)
{
    // Decided before any read, so administrators don't depend on the database or on having an
    // entry.
    if (isAdminEmail(email, m_adminEmails))
        co_return true;
    const DatabasePath path = configEntry(kAllowedOwners, email);
    const std::optional<QByteArray> body = co_await m_records.readBody(path);
    // No body means the read failed, which must not take away the right to create archives.
    if (!body)
        co_return true;
    // A body that isn't UTF-8 text names no entry, like "null".
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder works lazily: the conversion to QString does the decoding, so hasError() has to
    // be asked after this line.
    const QString text = utf8.decode(*body);
    co_return !utf8.hasError() && text != u"null";
}

QCoro::Task<std::optional<bool>> BetaGate::allowListHolds(QString email)
{
    if (isAdminEmail(email, m_adminEmails))
        co_return true;
    const DatabasePath path = configEntry(kAllowedOwners, email);
    const std::optional<QByteArray> body = co_await m_records.readBody(path);
    const std::optional<QJsonValue> entry = body ? JsonCodec::parse(*body) : std::nullopt;
    // A failed read and an answer that isn't JSON both end here. This is the difference from
    // isAllowedOwner(), which turns them into a yes or no.
    if (!entry)
        co_return std::nullopt;
    // The entry's presence decides, not its content; even a stored false counts as held.
    co_return !entry->isNull() && !entry->isUndefined();
}

QCoro::Task<QStringList> BetaGate::allowedOwners()
{
    co_return (co_await readAllowedOwners()).value_or(QStringList());
}

QCoro::Task<std::optional<QStringList>> BetaGate::readAllowedOwners()
{
    const DatabasePath path = config(kAllowedOwners);
    const QJsonValue stored = co_await m_records.readJson(path);
    if (stored.isUndefined())
        co_return std::nullopt;
    // A record that holds null becomes an empty object here, so an absent list reads as empty and
    // not as a failed read.
    const QJsonObject owners = stored.toObject();
    // One entry that isn't text empties the whole result; it is still a value, so callers can tell
    // it from a failed read.
    if (!allMembersAreText(owners))
        co_return QStringList();
    QStringList emails;
    for (const QJsonValueConstRef value : owners)
        emails.append(value.toString());
    std::sort(emails.begin(), emails.end(), codePointLess);
    co_return emails;
}

QCoro::Task<bool> BetaGate::addAllowedOwner(QString email)
{
    // The same normalised text forms both the entry's key and its value, so adding an address
    // again in other capitals overwrites the entry instead of duplicating it.
    const QString stored = storedEmail(email);
    if (!stored.contains(u'@'))
        co_return false;
    const DatabasePath path = configEntry(kAllowedOwners, stored);
    const QJsonValue value(stored);
    co_return co_await m_records.put(path, value);
}

QCoro::Task<bool> BetaGate::removeAllowedOwner(QString email)
{
    const DatabasePath path = configEntry(kAllowedOwners, email);
    co_return co_await m_records.remove(path);
}

QCoro::Task<> BetaGate::submitAccessRequest(QString email)
{
    const QString stored = storedEmail(email);
    const QJsonValue request = QJsonObject{
        {QStringLiteral("email"), stored},
        {QStringLiteral("requestedAt"), m_clock.now().toUTC().toString(Qt::ISODate)},
        {QStringLiteral("source"), QStringLiteral("app")},
    };
    // Keyed by address, which is why a second request replaces the first.
    const DatabasePath path = configEntry(kOwnerRequests, stored);
    co_await m_records.put(path, request);
}

QCoro::Task<QList<BetaGate::AccessRequest>> BetaGate::pendingRequests()
{
    co_return (co_await readPendingRequests()).value_or(QList<AccessRequest>());
}

QCoro::Task<std::optional<QList<BetaGate::AccessRequest>>> BetaGate::readPendingRequests()
{
    const DatabasePath path = config(kOwnerRequests);
    const QJsonValue stored = co_await m_records.readJson(path);
    if (stored.isUndefined())
        co_return std::nullopt;
    QList<AccessRequest> requests;
    for (const QJsonValueConstRef member : stored.toObject()) {
        // A member that isn't an object, or that holds any value other than text, empties the
        // whole list. A well-formed member that merely lacks "email" is skipped by itself.
        if (!member.isObject() || !allMembersAreText(member.toObject()))
            co_return QList<AccessRequest>();
        if (std::optional<AccessRequest> request = accessRequest(member.toObject()))
            requests.append(std::move(*request));
    }
    // Comparing text is enough because submitAccessRequest() writes UTC times in ISO form, largest
    // unit first. A missing time compares as an empty string and goes last, and the stable sort
    // keeps equal times in the order read.
    std::stable_sort(requests.begin(), requests.end(), [](const AccessRequest &a, const AccessRequest &b) {
        return a.requestedAt.value_or(QString()) > b.requestedAt.value_or(QString());
    });
    co_return requests;
}

QCoro::Task<bool> BetaGate::deleteRequest(QString email)
{
    const DatabasePath path = configEntry(kOwnerRequests, email);
    co_return co_await m_records.remove(path);
}
