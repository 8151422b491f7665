#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// Generic-password storage for tokens: the account is the key name. Secrets
// are never written anywhere in the clear.
class Keychain : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool persistent READ isPersistent NOTIFY persistentChanged)
public:
    using QObject::QObject;

    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // False when the secret could not be kept at all.
    virtual QCoro::Task<bool> write(QString key, QString secret) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;

    // False while secrets only live in memory for this session, so a sign-in
    // won't be remembered after a restart.
    virtual bool isPersistent() const = 0;

    static QString notPersistentMessage();

Q_SIGNALS:
    void persistentChanged();
};

// Secrets in memory only: used by tests, and by the Secret Service keychain
// when no Secret Service answers.
class MemoryKeychain final : public Keychain {
    Q_OBJECT
public:
    using Keychain::Keychain;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString secret) override;
    QCoro::Task<> remove(QString key) override;
    bool isPersistent() const override { return false; }

private:
    QHash<QString, QString> m_secrets;
};
