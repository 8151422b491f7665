#include "platform/keychain.h"

QString Keychain::notPersistentMessage()
{
    return QStringLiteral("No keyring is available, so Loomvale can't remember your sign-in. "
                          "You'll be asked to sign in again next time.");
}

QCoro::Task<std::optional<QString>> MemoryKeychain::read(QString key)
{
    const auto found = m_secrets.constFind(key);
    if (found == m_secrets.constEnd())
        co_return std::nullopt;
    co_return *found;
}

QCoro::Task<bool> MemoryKeychain::write(QString key, QString secret)
{
    m_secrets.insert(key, secret);
    co_return true;
}

QCoro::Task<> MemoryKeychain::remove(QString key)
{
    m_secrets.remove(key);
    co_return;
}
