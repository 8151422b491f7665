/*
 * Holds the editable credit fields of one card and syncs them with the user's database record. The
 * fields keep what was typed; cleaning happens in cleanedValues, which the save, the credit line
 * and the emptiness check share, so they agree on what counts. A load fills the fields and
 * remembers the stored values, and a save compares against that memory to skip needless writes.
 * Both are coroutines that check, after their network wait, that the store still exists.
 */
#include "account/credit_store.h"

#include "account/account_log.h"
#include "account/iso_time.h"
#include "platform/clock.h"
#include "platform/database_client.h"

#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace {

const QString kName = QStringLiteral("name");
const QString kIg = QStringLiteral("ig");
const QString kTiktok = QStringLiteral("tiktok");
const QString kCredit = QStringLiteral("credit");
const QString kUpdatedAt = QStringLiteral("updatedAt");

const QString kInstagramPrefix = QStringLiteral("instagram.com/");
const QString kTiktokPrefix = QStringLiteral("tiktok.com/");

// The first `count` characters as the reader sees them, never half a letter.
QString firstCharacters(const QString &text, qsizetype count)
{
    // Counts graphemes, so a letter with combining marks or a joined emoji uses up one of the
    // count, and the result may hold more than `count` QChars.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype next = graphemes.toNextBoundary();
        // No further boundary means the text is shorter than the limit, or empty, and is returned
        // whole.
        if (next < 0)
            return text;
        end = next;
    }
    return text.first(end);
}

// What follows the prefix, up to the next "/", "?" or "#"; the text itself
// when the prefix isn't in it.
QString afterProfilePrefix(const QString &text, const QString &prefix)
{
    const qsizetype at = text.indexOf(prefix, 0, Qt::CaseInsensitive);
    if (at < 0)
        return text;
    QString rest = text.sliced(at + prefix.size());
    static const QRegularExpression stop(QStringLiteral("[/?#]"));
    const qsizetype end = rest.indexOf(stop);
    return end < 0 ? rest : rest.first(end);
}

QString stringOrEmpty(const QJsonObject &record, const QString &key)
{
    const QJsonValue value = record.value(key);
    return value.isString() ? value.toString() : QString();
}

} // namespace

CreditStore::CreditStore(DatabaseClient &database, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_clock(clock)
{
}

QString CreditStore::normalizeHandle(const QString &text)
{
    QString handle = text.trimmed();
    handle = afterProfilePrefix(handle, kInstagramPrefix);
    handle = afterProfilePrefix(handle, kTiktokPrefix);
    while (handle.startsWith(u'@'))
        handle.remove(0, 1);
    handle.removeIf([](QChar c) { return c.isSpace(); });
    return firstCharacters(handle, longestHandle);
}

QString CreditStore::cleanName(const QString &text)
{
    return firstCharacters(text.trimmed(), longestName);
}

QString CreditStore::recordKey(const QString &uid)
{
    const QString lower = uid.toLower();
    QString key;
    key.reserve(lower.size());
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, lower);
    qsizetype start = 0;
    // Walks the uid by grapheme, start and end enclosing one at a time. A cluster of several
    // QChars becomes a single "_", so "Ab.9" gives "ab_9". An empty uid has no boundary, the loop
    // doesn't run and the key is empty.
    for (qsizetype end = graphemes.toNextBoundary(); end > start; start = end, end = graphemes.toNextBoundary()) {
        const QChar c = lower[start];
        const bool asciiLetterOrDigit = end - start == 1 && c.unicode() < 0x80 && c.isLetterOrNumber();
        key += asciiLetterOrDigit ? c : QChar(u'_');
    }
    return key;
}

DatabasePath CreditStore::recordPath(const QString &uid)
{
    return DatabasePath(QStringLiteral("credit_profiles")).child(recordKey(uid), SegmentGrammar::isKey);
}

// This and the setters below return early on an equal value, so a change signal means a real
// change and two-way bindings don't loop.
void CreditStore::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

void CreditStore::setIg(const QString &ig)
{
    if (m_ig == ig)
        return;
    m_ig = ig;
    Q_EMIT igChanged();
}

void CreditStore::setTiktok(const QString &tiktok)
{
    if (m_tiktok == tiktok)
        return;
    m_tiktok = tiktok;
    Q_EMIT tiktokChanged();
}

void CreditStore::setCredit(bool credit)
{
    if (m_credit == credit)
        return;
    m_credit = credit;
    Q_EMIT creditChanged();
}

void CreditStore::setHadSaved(bool value)
{
    if (m_hadSaved == value)
        return;
    m_hadSaved = value;
    Q_EMIT hadSavedChanged();
}

void CreditStore::setSaving(bool value)
{
    if (m_saving == value)
        return;
    m_saving = value;
    Q_EMIT savingChanged();
}

void CreditStore::setError(const std::optional<QString> &text)
{
    if (m_error == text)
        return;
    m_error = text;
    Q_EMIT errorChanged();
}

CreditStore::Values CreditStore::cleanedValues() const
{
    return Values{cleanName(m_name), normalizeHandle(m_ig), normalizeHandle(m_tiktok), m_credit};
}

bool CreditStore::hasAnyCredit() const
{
    // Tests the cleaned values, so a field holding only spaces or "@" doesn't count as a credit.
    const Values values = cleanedValues();
    return !values.name.isEmpty() || !values.ig.isEmpty() || !values.tiktok.isEmpty();
}

QString CreditStore::creditLine() const
{
    const Values values = cleanedValues();
    QStringList parts;
    if (!values.ig.isEmpty())
        parts.append(QStringLiteral("@") + values.ig + QStringLiteral(" (IG)"));
    if (!values.tiktok.isEmpty())
        parts.append(QStringLiteral("@") + values.tiktok + QStringLiteral(" (TikTok)"));
    return parts.isEmpty() ? values.name : parts.join(QStringLiteral(" \u00B7 "));
}

// Leaves credit, m_saved and m_loadedFor alone. So a later load for the same uid fetches nothing,
// and saving the emptied fields after a stored name was loaded writes empty texts over it.
void CreditStore::clear()
{
    setName(QString());
    setIg(QString());
    setTiktok(QString());
    setHadSaved(false);
    setError(std::nullopt);
}

// The uid is taken by value because the coroutine outlives the call expression; a reference could
// dangle after the wait.
QCoro::Task<> CreditStore::load(QString uid)
{
    // An empty uid would name the whole credit tree.
    if (uid.isEmpty() || m_loadedFor == uid)
        co_return;
    // Set before the wait, so a second call for the same uid returns at once while the first
    // request is still pending.
    m_loadedFor = uid;
    QPointer<CreditStore> self(this);
    const DatabasePath path = recordPath(uid);
    const DatabaseReply reply = co_await m_database.get(path);
    // The store may be destroyed during the wait; no member may be touched before this check.
    if (!self)
        co_return;
    // A successful reply without an object means no record. The fields and m_saved then stay as
    // they are.
    if (!reply.isSuccess() || !reply.value.isObject()) {
        if (!reply.isSuccess())
            qCDebug(lcAccount) << "credit profile read failed with status" << reply.status;
        co_return;
    }
    const QJsonObject record = reply.value.toObject();
    const QJsonValue creditValue = record.value(kCredit);
    // A missing or non-boolean credit flag counts as crediting on.
    const Values stored{stringOrEmpty(record, kName), stringOrEmpty(record, kIg), stringOrEmpty(record, kTiktok),
                        creditValue.isBool() ? creditValue.toBool() : true};
    setName(stored.name);
    setIg(stored.ig.isEmpty() ? QString() : u'@' + stored.ig);
    setTiktok(stored.tiktok.isEmpty() ? QString() : u'@' + stored.tiktok);
    setCredit(stored.credit);
    // Keeps the handles without the "@" shown in the fields, because cleanedValues strips it too:
    // a stored "ann" shows as "@ann", cleans back to "ann", and an unchanged save writes nothing.
    m_saved = stored;
    setHadSaved(!stored.name.isEmpty() || !stored.ig.isEmpty() || !stored.tiktok.isEmpty());
}

QCoro::Task<bool> CreditStore::save(QString uid, bool beforeUpload)
{
    setError(std::nullopt);
    const Values candidate = cleanedValues();
    // With no known record, three empty texts mean there is nothing to write, whatever the credit
    // flag says.
    if (m_saved ? *m_saved == candidate
                : candidate.name.isEmpty() && candidate.ig.isEmpty() && candidate.tiktok.isEmpty())
        co_return true;
    if (candidate.credit) {
        static const QRegularExpression emailLike(QStringLiteral(R"(\S+@\S+\.\S+)"));
        // Joined with spaces, which the pattern can't match across, so fields are judged apart: a
        // name "a@b" beside a handle "c.d" passes, though run together they would look like an
        // address.
        const QString joined = QStringList{candidate.name, candidate.ig, candidate.tiktok}.join(u' ');
        if (emailLike.match(joined).hasMatch()) {
            setError(emailRefusedText);
            co_return false;
        }
    }
    const QString failureText = beforeUpload ? uploadSaveFailedText : saveFailedText;
    if (uid.isEmpty()) {
        setError(failureText);
        co_return false;
    }
    // Raised only once a write is certain, so the early returns above need no reset.
    setSaving(true);
    QPointer<CreditStore> self(this);
    const QJsonObject record{{kName, candidate.name},
                             {kIg, candidate.ig},
                             {kTiktok, candidate.tiktok},
                             {kCredit, candidate.credit},
                             {kUpdatedAt, isoTimeText(m_clock.now())}};
    const DatabasePath path = recordPath(uid);
    const QJsonValue body(record);
    const DatabaseReply reply = co_await m_database.put(path, body);
    if (!self)
        co_return false;
    setSaving(false);
    if (!reply.isSuccess()) {
        qCWarning(lcAccount) << "credit profile write failed with status" << reply.status;
        setError(failureText);
        co_return false;
    }
    // Remembers the values that were sent, not the current fields, which may have been edited
    // during the wait.
    m_saved = candidate;
    co_return true;
}
