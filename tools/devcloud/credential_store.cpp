#include "credential_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRandomGenerator>

namespace {

QJsonObject grantToJson(const Grant &grant)
{
    return {{QStringLiteral("account"), grant.account.toJson()},
            {QStringLiteral("scopes"), QJsonArray::fromStringList(grant.scopes)},
            {QStringLiteral("expiresAtMs"), double(grant.expiresAtMs)},
            {QStringLiteral("clientId"), grant.clientId}};
}

std::optional<Grant> grantFromJson(const QJsonObject &object)
{
    const auto account = Account::fromJson(object.value(QStringLiteral("account")).toObject());
    if (!account)
        return std::nullopt;
    Grant grant{*account, {}, qint64(object.value(QStringLiteral("expiresAtMs")).toDouble()),
                object.value(QStringLiteral("clientId")).toString()};
    for (const QJsonValue &scope : object.value(QStringLiteral("scopes")).toArray())
        grant.scopes.append(scope.toString());
    return grant;
}

QJsonObject grantsToJson(const QHash<QString, Grant> &grants)
{
    QJsonObject object;
    for (auto it = grants.begin(); it != grants.end(); ++it)
        object.insert(it.key(), grantToJson(it.value()));
    return object;
}

QHash<QString, Grant> grantsFromJson(const QJsonObject &object)
{
    QHash<QString, Grant> grants;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (auto grant = grantFromJson(it.value().toObject()))
            grants.insert(it.key(), *grant);
    return grants;
}

} // namespace

QString randomToken(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QJsonObject Account::toJson() const
{
    return {{QStringLiteral("uid"), uid}, {QStringLiteral("email"), email}, {QStringLiteral("name"), name}};
}

std::optional<Account> Account::fromJson(const QJsonObject &object)
{
    Account account{object.value(QStringLiteral("uid")).toString(),
                    object.value(QStringLiteral("email")).toString(),
                    object.value(QStringLiteral("name")).toString()};
    if (account.uid.isEmpty() || account.email.isEmpty())
        return std::nullopt;
    return account;
}

bool sameEmail(const QString &a, const QString &b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

bool Grant::hasScopeContaining(const QString &part) const
{
    return std::any_of(scopes.begin(), scopes.end(), [&](const QString &s) { return s.contains(part); });
}

qint64 CredentialStore::nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void CredentialStore::addAccount(const Account &account)
{
    for (Account &known : m_accounts) {
        if (known.email.compare(account.email, Qt::CaseInsensitive) == 0) {
            known = account;
            return;
        }
    }
    m_accounts.append(account);
}

std::optional<Account> CredentialStore::accountByEmail(const QString &email) const
{
    for (const Account &known : m_accounts)
        if (known.email.compare(email, Qt::CaseInsensitive) == 0)
            return known;
    return std::nullopt;
}

QString CredentialStore::mintAccessToken(const Grant &grant)
{
    const QString token = QStringLiteral("ya29.dev-") + randomToken(24);
    m_accessTokens.insert(token, grant);
    return token;
}

std::optional<Grant> CredentialStore::grantFor(const QString &accessToken) const
{
    const auto it = m_accessTokens.constFind(accessToken);
    if (it == m_accessTokens.cend() || it->expiresAtMs <= nowMs())
        return std::nullopt;
    return *it;
}

QString CredentialStore::mintRefreshToken(const Grant &grant)
{
    const QString token = QStringLiteral("1//dev-") + randomToken(24);
    m_refreshTokens.insert(token, grant);
    return token;
}

std::optional<Grant> CredentialStore::refreshGrant(const QString &refreshToken) const
{
    const auto it = m_refreshTokens.constFind(refreshToken);
    if (it == m_refreshTokens.cend())
        return std::nullopt;
    return *it;
}

QString CredentialStore::issueCode(const AuthorizationCode &code)
{
    const QString text = QStringLiteral("4/dev-") + randomToken(24);
    m_codes.insert(text, code);
    return text;
}

std::optional<AuthorizationCode> CredentialStore::takeCode(const QString &code)
{
    const auto it = m_codes.find(code);
    if (it == m_codes.end())
        return std::nullopt;
    const AuthorizationCode taken = *it;
    m_codes.erase(it);
    if (taken.expiresAtMs <= nowMs())
        return std::nullopt;
    return taken;
}

QJsonObject CredentialStore::toJson() const
{
    QJsonArray accounts;
    for (const Account &account : m_accounts)
        accounts.append(account.toJson());
    return {{QStringLiteral("accounts"), accounts},
            {QStringLiteral("accessTokens"), grantsToJson(m_accessTokens)},
            {QStringLiteral("refreshTokens"), grantsToJson(m_refreshTokens)}};
}

void CredentialStore::restore(const QJsonObject &object)
{
    for (const QJsonValue &value : object.value(QStringLiteral("accounts")).toArray())
        if (auto account = Account::fromJson(value.toObject()))
            addAccount(*account);
    m_accessTokens.insert(grantsFromJson(object.value(QStringLiteral("accessTokens")).toObject()));
    m_refreshTokens.insert(grantsFromJson(object.value(QStringLiteral("refreshTokens")).toObject()));
}
