#pragma once

#include "platform/keychain.h"

// The desktop's Secret Service (through QtKeychain), service "Loomvale". When
// no Secret Service answers, secrets stay in memory for the session and
// `persistent` turns false so the user can be told; there is no plain-text
// fallback.
class SecretServiceKeychain final : public Keychain {
    Q_OBJECT
public:
    explicit SecretServiceKeychain(QString service = QStringLiteral("Loomvale"), QObject *parent = nullptr);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString secret) override;
    QCoro::Task<> remove(QString key) override;
    bool isPersistent() const override { return m_persistent; }

private:
    void fallBackToMemory();

    QString m_service;
    bool m_persistent = true;
    MemoryKeychain m_session;
};
