#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One sign-in session: the Google tokens, or the Apple pass that stands in for
// them, and who is signed in. Both what the running session holds and what is
// stored of it.
struct SessionValues {
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    std::optional<QDateTime> tokenExpiry;
    std::optional<QString> userEmail;
    std::optional<QString> userId;
    std::optional<QString> displayName;
    bool identityMode = false; // identity scopes only; also true in Apple mode
    bool appleMode = false;
    std::optional<QString> applePass;
    std::optional<QDateTime> applePassExpiry;

    bool operator==(const SessionValues &) const = default;
};
