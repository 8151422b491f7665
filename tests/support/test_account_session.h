#pragma once

#include "platform/account_session.h"

// The signed-in user as a test sets it: each sign-in and sign-out starts a
// new session, as the Google session does.
class TestAccountSession final : public AccountSession {
public:
    void signIn(const QString &uid, const QString &email, const QString &token)
    {
        m_uid = uid;
        m_email = email;
        m_token = token;
        ++m_number;
    }
    void signOut()
    {
        m_uid.reset();
        m_email.reset();
        m_token.reset();
        ++m_number;
    }

    std::optional<QString> userId() const override { return m_uid; }
    std::optional<QString> userEmail() const override { return m_email; }
    quint64 sessionNumber() const override { return m_number; }
    QCoro::Task<std::optional<QString>> validAccessToken() override { co_return std::optional<QString>(m_token); }

private:
    std::optional<QString> m_uid;
    std::optional<QString> m_email;
    std::optional<QString> m_token;
    quint64 m_number = 0;
};
