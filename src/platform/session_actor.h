#pragma once

#include "platform/account_session.h"

#include <QString>

#include <optional>

// The signed-in user an operation acts for and the session it started in.
// The operation captures it before its first await and checks it after each
// one, so nothing it reads or writes lands in another account's state.
struct SessionActor {
    QString uid;
    quint64 session = 0;

    // Nothing while nobody is signed in.
    static std::optional<SessionActor> current(const AccountSession &account)
    {
        const std::optional<QString> uid = account.userId();
        if (!uid)
            return std::nullopt;
        return SessionActor{*uid, account.sessionNumber()};
    }
    bool stillCurrent(const AccountSession &account) const { return account.sessionNumber() == session; }
};
