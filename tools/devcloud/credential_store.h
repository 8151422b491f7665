#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

struct Account {
    QString uid;
    QString email;
    QString name;

    QJsonObject toJson() const;
    static std::optional<Account> fromJson(const QJsonObject &object);
};

// Whether two e-mails name one person: case-insensitive, nothing trimmed, and
// an empty address matches nobody. The database rules and the cloud functions
// both judge a caller by it, so they never disagree about who owns a record.
bool sameEmail(const QString &a, const QString &b);

// What a bearer token stands for.
struct Grant {
    Account account;
    QStringList scopes;
    qint64 expiresAtMs = 0;
    QString clientId;

    bool hasScopeContaining(const QString &part) const;
};

// A one-use authorization code and what its exchange must present.
struct AuthorizationCode {
    Grant grant;
    QString redirectUri;
    QString codeChallenge;
    QString challengeMethod;
    qint64 expiresAtMs = 0;
};

// Accounts, access and refresh tokens and authorization codes: the identity
// side shared by the OAuth endpoints, the database, Drive and the functions.
class CredentialStore {
public:
    // Registers (or updates) an account; its e-mail is its identity.
    void addAccount(const Account &account);
    std::optional<Account> accountByEmail(const QString &email) const;
    QList<Account> accounts() const { return m_accounts; }

    QString mintAccessToken(const Grant &grant);
    // The grant of a token that exists and has not expired.
    std::optional<Grant> grantFor(const QString &accessToken) const;

    QString mintRefreshToken(const Grant &grant);
    std::optional<Grant> refreshGrant(const QString &refreshToken) const;

    QString issueCode(const AuthorizationCode &code);
    // Removes and returns a code that has not expired; a code works once.
    std::optional<AuthorizationCode> takeCode(const QString &code);

    QJsonObject toJson() const;
    void restore(const QJsonObject &object);

    static qint64 nowMs();

private:
    QList<Account> m_accounts;
    QHash<QString, Grant> m_accessTokens;
    QHash<QString, Grant> m_refreshTokens;
    QHash<QString, AuthorizationCode> m_codes;
};

// Base64url text of n secure random bytes.
QString randomToken(int bytes);
