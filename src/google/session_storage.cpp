#include "google/session_storage.h"

#include "platform/keychain.h"
#include "platform/user_defaults.h"

#include <QCoroSignal>

SessionStorage::SessionStorage(Keychain &keychain, UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_keychain(keychain)
    , m_defaults(defaults)
{
}

QCoro::Task<> SessionStorage::takeTurn()
{
    const quint64 ticket = m_nextTicket++;
    while (ticket != m_servingTicket)
        co_await qCoro(this, &SessionStorage::turnEnded);
}

void SessionStorage::endTurn()
{
    ++m_servingTicket;
    Q_EMIT turnEnded();
}

QCoro::Task<> SessionStorage::saveSecret(const QString &key, const std::optional<QString> &value, AbsentValues absent)
{
    if (value)
        co_await m_keychain.write(key, *value);
    else if (absent == AbsentValues::remove)
        co_await m_keychain.remove(key);
}

void SessionStorage::saveText(const QString &key, const std::optional<QString> &value, AbsentValues absent)
{
    if (value)
        m_defaults.setString(key, *value);
    else if (absent == AbsentValues::remove)
        m_defaults.remove(key);
}

void SessionStorage::saveInstant(const QString &key, const std::optional<QDateTime> &value, AbsentValues absent)
{
    if (value)
        m_defaults.setNumber(key, double(value->toMSecsSinceEpoch()) / 1000.0);
    else if (absent == AbsentValues::remove)
        m_defaults.remove(key);
}

QStringList SessionStorage::defaultsKeys()
{
    return {expiryKey,     userEmailKey, userIdKey,          displayNameKey, identityModeKey,
            appleModeKey, applePassExpiryKey, appleUserKey};
}

std::optional<QDateTime> SessionStorage::loadInstant(const QString &key) const
{
    // A stored time of 0 or less counts as none.
    const std::optional<double> seconds = m_defaults.number(key);
    if (!seconds || *seconds <= 0)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(*seconds * 1000.0), Qt::UTC);
}

QCoro::Task<> SessionStorage::save(StoredSession session, AbsentValues absent)
{
    co_await takeTurn();
    co_await saveSecret(accessTokenKey, session.accessToken, absent);
    co_await saveSecret(refreshTokenKey, session.refreshToken, absent);
    saveInstant(expiryKey, session.tokenExpiry, absent);
    saveText(userEmailKey, session.userEmail, absent);
    saveText(userIdKey, session.userId, absent);
    saveText(displayNameKey, session.displayName, absent);
    m_defaults.setBoolean(identityModeKey, session.identityMode);
    m_defaults.setBoolean(appleModeKey, session.appleMode);
    if (session.appleMode && session.applePass && session.applePassExpiry) {
        co_await m_keychain.write(applePassKey, *session.applePass);
        saveInstant(applePassExpiryKey, session.applePassExpiry, absent);
    } else {
        co_await m_keychain.remove(applePassKey);
        m_defaults.remove(applePassExpiryKey);
    }
    m_defaults.sync();
    endTurn();
}

QCoro::Task<StoredSession> SessionStorage::load()
{
    co_await takeTurn();
    StoredSession session;
    session.accessToken = co_await m_keychain.read(accessTokenKey);
    session.refreshToken = co_await m_keychain.read(refreshTokenKey);
    session.applePass = co_await m_keychain.read(applePassKey);
    session.tokenExpiry = loadInstant(expiryKey);
    session.userEmail = m_defaults.string(userEmailKey);
    session.userId = m_defaults.string(userIdKey);
    session.displayName = m_defaults.string(displayNameKey);
    session.identityMode = m_defaults.boolean(identityModeKey).value_or(false);
    session.appleMode = m_defaults.boolean(appleModeKey).value_or(false);
    session.applePassExpiry = loadInstant(applePassExpiryKey);
    session.appleUser = m_defaults.string(appleUserKey);
    endTurn();
    co_return session;
}

QCoro::Task<> SessionStorage::clear()
{
    co_await takeTurn();
    co_await m_keychain.remove(accessTokenKey);
    co_await m_keychain.remove(refreshTokenKey);
    co_await m_keychain.remove(applePassKey);
    for (const QString &key : defaultsKeys())
        m_defaults.remove(key);
    m_defaults.sync();
    endTurn();
}
