#pragma once

#include "google/session_values.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

class Keychain;
class UserDefaults;

// The parts of a sign-in session that outlive the run.
struct StoredSession : SessionValues {
    // Written by other editions only; read for the Apple credential check.
    std::optional<QString> appleUser;
};

// Keeps the session: the secrets (access and refresh tokens, the Apple pass)
// only in the keychain, everything else (expiry times, who is signed in, the
// mode flags) in the user defaults. Operations run one after another in the
// order they were called, so a sign-out's delete can't overtake the save
// before it, nor a save the delete before it.
class SessionStorage : public QObject {
    Q_OBJECT
public:
    static inline const QString accessTokenKey = QStringLiteral("Tavrin_AccessToken");
    static inline const QString refreshTokenKey = QStringLiteral("Tavrin_RefreshToken");
    static inline const QString applePassKey = QStringLiteral("Loomvale_ApplePass");
    static inline const QString expiryKey = QStringLiteral("Tavrin_TokenExpiry");
    static inline const QString userEmailKey = QStringLiteral("GoogleUserEmail");
    static inline const QString userIdKey = QStringLiteral("GoogleUserId");
    static inline const QString displayNameKey = QStringLiteral("GoogleDisplayName");
    static inline const QString identityModeKey = QStringLiteral("Loomvale_IdentityMode");
    static inline const QString appleModeKey = QStringLiteral("Loomvale_AppleMode");
    static inline const QString applePassExpiryKey = QStringLiteral("Loomvale_ApplePassExpiry");
    static inline const QString appleUserKey = QStringLiteral("Loomvale_AppleUser");

    // What an absent value in a save does to the value stored before it.
    enum class AbsentValues {
        keepStored, // a later save of the same account
        remove,     // a different account: nothing of the earlier one may stay
    };

    // Every user-defaults key of a session.
    static QStringList defaultsKeys();

    SessionStorage(Keychain &keychain, UserDefaults &defaults, QObject *parent = nullptr);

    QCoro::Task<> save(StoredSession session, AbsentValues absent);
    QCoro::Task<StoredSession> load();
    QCoro::Task<> clear();

Q_SIGNALS:
    void turnEnded();

private:
    QCoro::Task<> takeTurn();
    void endTurn();
    QCoro::Task<> saveSecret(const QString &key, const std::optional<QString> &value, AbsentValues absent);
    void saveText(const QString &key, const std::optional<QString> &value, AbsentValues absent);
    void saveInstant(const QString &key, const std::optional<QDateTime> &value, AbsentValues absent);
    std::optional<QDateTime> loadInstant(const QString &key) const;

    Keychain &m_keychain;
    UserDefaults &m_defaults;
    quint64 m_nextTicket = 0;
    quint64 m_servingTicket = 0;
};
