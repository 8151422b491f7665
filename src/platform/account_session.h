#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

// Who is signed in, as the services that act for the user see it. The
// session number changes at every sign-in, sign-out and account switch: work
// started for one session captures it and writes nothing once it has changed,
// so nothing started for one account lands in another's records.
class AccountSession {
public:
    virtual ~AccountSession() = default;
    virtual std::optional<QString> userId() const = 0;
    virtual std::optional<QString> userEmail() const = 0;
    virtual quint64 sessionNumber() const = 0;
    // A bearer token for the signed-in user, or nothing when none can be had.
    virtual QCoro::Task<std::optional<QString>> validAccessToken() = 0;
};
