#pragma once

#include "account/username_rules.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

class AccountSession;
class Clock;
class DatabaseClient;
class UserDefaults;

// The signed-in user's public username: checks a name's form and whether it
// is free, claims it, loads the user's own, and keeps it under
// "Tavrin_Username" for the parts that read it there.
//
// Records: "usernames/<name>" {"uid","claimedAt"} names the holder;
// "released_usernames/<name>" {"releasedAt","previousUid"} holds a given-up
// name for 30 days, for everyone; "users/<uid>/profile/username" is the
// user's own name.
//
// A claim takes the new name with a write conditional on the entity tag its
// check read, so a name claimed by someone else in between is never taken
// over, and only then gives up the old one, and only when the old name's
// record still names this user. The stored name belongs to the user who
// stored it and is dropped when another user signs in. Lives on the GUI thread.
class UsernameService : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> currentUsername READ currentUsername NOTIFY currentUsernameChanged)
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged)

public:
    static inline const QString storageKey = QStringLiteral("Tavrin_Username");
    // Whose name is stored under storageKey.
    static inline const QString ownerKey = QStringLiteral("Tavrin_UsernameOwner");

    UsernameService(DatabaseClient &database, AccountSession &session, UserDefaults &defaults, Clock &clock,
                    QObject *parent = nullptr);

    std::optional<QString> currentUsername() const { return m_currentUsername; }
    bool isChecking() const { return m_isChecking; }
    // The username, else the part of the user's e-mail before "@", else "User".
    QString displayName() const;

    // Publishes the stored name of the signed-in user; nothing while nobody
    // is signed in. A different user's stored name is removed. The root calls
    // it whenever the session changes; every operation calls it first.
    void followSession();

    // Whether the name (lower-cased) is free for the signed-in user: held by
    // nobody or by them, and not released within the last 30 days. A look-up
    // that fails counts as taken. Never throws.
    QCoro::Task<bool> isAvailable(QString name);
    // True when the name now belongs to the signed-in user. Never throws.
    QCoro::Task<bool> claim(QString name);
    // Publishes the name stored in the user's profile, if there is one.
    QCoro::Task<> loadOwnUsername();

Q_SIGNALS:
    void currentUsernameChanged();
    void isCheckingChanged();

private:
    struct Availability {
        bool available = false;
        QByteArray etag; // of "usernames/<name>" as the check read it
    };
    QCoro::Task<Availability> checkAvailability(QString name, QString uid);
    QCoro::Task<> releaseIfHeld(QString name, QString uid);
    void adopt(const QString &name, const QString &uid);
    void setCurrentUsername(const std::optional<QString> &name);
    void setIsChecking(bool value);

    DatabaseClient &m_database;
    AccountSession &m_session;
    UserDefaults &m_defaults;
    Clock &m_clock;
    std::optional<QString> m_currentUsername;
    bool m_isChecking = false;
    int m_checksRunning = 0;
};
