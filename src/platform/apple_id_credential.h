#pragma once

#include <QString>

#include <functional>

enum class AppleIdCredentialState { revoked, authorized, notFound, transferred };

// Asks whether a stored Apple user identifier may still act for the user.
using AppleIdCredentialCheck = std::function<AppleIdCredentialState(const QString &appleUser)>;

// Linux has no Apple-ID service to ask, so every stored Apple user reads as
// authorized. A restored Apple pass still ends at its own expiry, and the
// backend checks the pass on every call.
inline AppleIdCredentialState desktopAppleIdCredentialState(const QString &)
{
    return AppleIdCredentialState::authorized;
}
