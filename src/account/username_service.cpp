/*
 * Checks, claims and loads the public username of the signed-in user against the database, and
 * mirrors the result in the local defaults. A claim runs in a fixed order: check, conditional
 * write of the new name, profile stamp, release of the old name, and last the local copy. Work
 * that spans a wait compares the session number afterwards, so an answer meant for one session
 * doesn't change the next one's state.
 */
#include "account/username_service.h"

#include "account/account_log.h"
#include "account/iso_time.h"
#include "platform/account_session.h"
#include "platform/clock.h"
#include "platform/database_client.h"
#include "platform/user_defaults.h"

#include <QJsonObject>
#include <QPointer>

namespace {
DatabasePath claimPath(const QString &name)
{
    return DatabasePath(QStringLiteral("usernames")).child(name, UsernameRules::isName);
}

DatabasePath releasePath(const QString &name)
{
    return DatabasePath(QStringLiteral("released_usernames")).child(name, UsernameRules::isName);
}

DatabasePath profileNamePath(const QString &uid)
{
    return DatabasePath(QStringLiteral("users"))
        .child(uid, SegmentGrammar::isUserId)
        .child(QStringLiteral("profile"))
        .child(QStringLiteral("username"));
}

// A record that is null or no object turns into an empty object, so it names nobody and the answer
// is false.
bool namesHolder(const QJsonValue &record, const QString &uid)
{
    const QJsonValue holder = record.toObject().value(QStringLiteral("uid"));
    return holder.isString() && holder.toString() == uid;
}
} // namespace

UsernameService::UsernameService(DatabaseClient &database, AccountSession &session, UserDefaults &defaults,
                                 Clock &clock, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_session(session)
    , m_defaults(defaults)
    , m_clock(clock)
{
    followSession();
}

QString UsernameService::displayName() const
{
    // An empty stored name counts as none and falls through to the e-mail.
    if (m_currentUsername && !m_currentUsername->isEmpty())
        return *m_currentUsername;
    const std::optional<QString> email = m_session.userEmail();
    if (!email)
        return QStringLiteral("User");
    return email->section(u'@', 0, 0);
}

void UsernameService::followSession()
{
    const std::optional<QString> uid = m_session.userId();
    if (!uid) {
        // Kept for the same user's next sign-in.
        setCurrentUsername(std::nullopt);
        return;
    }
    // A missing owner differs from the user as well, so a name stored without one is dropped too.
    if (m_defaults.string(ownerKey) != uid) {
        m_defaults.remove(storageKey);
        m_defaults.remove(ownerKey);
        setCurrentUsername(std::nullopt);
        return;
    }
    setCurrentUsername(m_defaults.string(storageKey));
}

// Name and owner are stored together because followSession publishes the name only when the owner
// matches.
void UsernameService::adopt(const QString &name, const QString &uid)
{
    m_defaults.setString(storageKey, name);
    m_defaults.setString(ownerKey, uid);
    setCurrentUsername(name);
}

QCoro::Task<bool> UsernameService::isAvailable(QString name)
{
    const std::optional<QString> uid = m_session.userId();
    // With nobody signed in the user id is empty, and any name that has a holder counts as taken.
    const Availability availability = co_await checkAvailability(name.toLower(), uid.value_or(QString()));
    co_return availability.available;
}

QCoro::Task<UsernameService::Availability> UsernameService::checkAvailability(QString name, QString uid)
{
    const QPointer<UsernameService> self(this);
    // Checks can overlap: with two running, the first to finish brings the count to 1 and
    // isChecking stays true until the second ends.
    ++m_checksRunning;
    setIsChecking(true);
    const auto finish = [&](Availability verdict) {
        if (self && --m_checksRunning == 0)
            setIsChecking(false);
        return verdict;
    };

    DatabaseReadOptions withTag;
    withTag.withETag = true;
    const DatabasePath claim = claimPath(name);
    const DatabaseReply held = co_await m_database.get(claim, withTag);
    if (!held.isSuccess())
        co_return finish({});
    // The user's own name is available to them, with its tag, so claiming it again can go through.
    // The hold record is not consulted for a held name.
    if (!held.value.isNull())
        co_return finish({!uid.isEmpty() && namesHolder(held.value, uid), held.etag});

    const DatabasePath release = releasePath(name);
    const DatabaseReply released = co_await m_database.get(release);
    if (!released.isSuccess())
        co_return finish({});
    const QJsonValue releasedAt = released.value.toObject().value(QStringLiteral("releasedAt"));
    const QDateTime at = QDateTime::fromString(releasedAt.toString(), Qt::ISODate);
    // No hold, or one that can't be read (it stays where it is).
    if (released.value.isNull() || !releasedAt.isString() || !at.isValid())
        co_return finish({true, held.etag});
    if (UsernameRules::holdKeeps(at, m_clock.now()))
        co_return finish({});
    // The hold has run out by the clock, so a failed removal doesn't change the verdict.
    const DatabaseReply removed = co_await m_database.remove(release);
    if (!removed.isSuccess())
        qCDebug(lcAccount) << "an expired name hold stays:" << removed.status;
    co_return finish({true, held.etag});
}

QCoro::Task<bool> UsernameService::claim(QString name)
{
    // Makes m_currentUsername this user's before it is later read as the name to give up.
    followSession();
    const std::optional<QString> uid = m_session.userId();
    name = name.toLower();
    if (!uid || UsernameRules::validate(name) != UsernameRules::Verdict::valid)
        co_return false;
    const QPointer<UsernameService> self(this);
    const quint64 session = m_session.sessionNumber();
    const auto stillCurrent = [&] { return self && m_session.sessionNumber() == session; };

    const Availability availability = co_await checkAvailability(name, *uid);
    if (!availability.available || !stillCurrent())
        co_return false;
    // Copied before the writes, since a loadOwnUsername finishing during one of them may replace
    // the member.
    const std::optional<QString> previous = m_currentUsername;

    // Taken only while the record is as the check saw it: a claim by someone
    // else in between makes this write fail (412) instead of replacing theirs.
    const QJsonObject record{{QStringLiteral("uid"), *uid}, {QStringLiteral("claimedAt"), isoTimeText(m_clock.now())}};
    DatabaseWriteOptions unchanged;
    // For a free name this is the tag of the empty record, so the write also fails when somebody
    // filled it meanwhile.
    unchanged.ifMatch = availability.etag;
    const DatabasePath claimed = claimPath(name);
    const DatabaseReply written = co_await m_database.put(claimed, record, unchanged);
    if (!written.isSuccess() || !stillCurrent())
        co_return false;
    // A failure from here on leaves the new name's record in place while the old name stays
    // current. Another claim of the same name then passes the check as the holder's own and
    // carries on to the remaining steps.
    const DatabasePath profile = profileNamePath(*uid);
    const QJsonValue ownName(name);
    const DatabaseReply stamped = co_await m_database.put(profile, ownName);
    if (!stamped.isSuccess() || !stillCurrent())
        co_return false;
    // Claiming the current name again must skip this step, which would otherwise give up the
    // record just written.
    if (previous && *previous != name)
        co_await releaseIfHeld(*previous, *uid);
    if (!stillCurrent())
        co_return false;
    // Comes last, so the local copy changes only after the claim and the profile stamp have
    // succeeded.
    adopt(name, *uid);
    co_return true;
}

QCoro::Task<> UsernameService::releaseIfHeld(QString name, QString uid)
{
    DatabaseReadOptions withTag;
    withTag.withETag = true;
    const DatabasePath claim = claimPath(name);
    const DatabaseReply held = co_await m_database.get(claim, withTag);
    // A name held by someone else (or by nobody) is not this user's to give up.
    if (!held.isSuccess() || !namesHolder(held.value, uid))
        co_return;
    // The hold is written while the name is still held, so the name is never
    // free for a moment without it.
    const QJsonObject hold{{QStringLiteral("releasedAt"), isoTimeText(m_clock.now())},
                           {QStringLiteral("previousUid"), uid}};
    const DatabasePath release = releasePath(name);
    const DatabaseReply holdWritten = co_await m_database.put(release, hold);
    if (!holdWritten.isSuccess())
        qCDebug(lcAccount) << "name hold not written:" << holdWritten.status;
    DatabaseWriteOptions unchanged;
    // The tag ties the removal to the record that named this user; if it has changed since, the
    // removal fails and the newer record stays.
    unchanged.ifMatch = held.etag;
    const DatabaseReply removed = co_await m_database.remove(claim, unchanged);
    if (!removed.isSuccess())
        qCDebug(lcAccount) << "old name not released:" << removed.status;
}

QCoro::Task<> UsernameService::loadOwnUsername()
{
    followSession();
    const std::optional<QString> uid = m_session.userId();
    if (!uid)
        co_return;
    const QPointer<UsernameService> self(this);
    const quint64 session = m_session.sessionNumber();
    const DatabasePath path = profileNamePath(*uid);
    const DatabaseReply reply = co_await m_database.get(path);
    if (!self || m_session.sessionNumber() != session || !reply.isSuccess() || !reply.value.isString())
        co_return;
    QString name = reply.value.toString();
    // Strips quotes stored as part of the text, however many: "anna" with its quotes becomes anna.
    while (name.startsWith(u'"'))
        name.remove(0, 1);
    while (name.endsWith(u'"'))
        name.chop(1);
    // The word null left as text stands for no name, so the current one is kept.
    if (name.isEmpty() || name == u"null")
        co_return;
    adopt(name, *uid);
}

void UsernameService::setCurrentUsername(const std::optional<QString> &name)
{
    // followSession runs before many operations, so an unchanged name must not notify the
    // listeners each time.
    if (m_currentUsername == name)
        return;
    m_currentUsername = name;
    Q_EMIT currentUsernameChanged();
}

void UsernameService::setIsChecking(bool value)
{
    if (m_isChecking == value)
        return;
    m_isChecking = value;
    Q_EMIT isCheckingChanged();
}
