#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The token endpoint's answer to a code exchange or a refresh.
struct TokenResponse {
    QString access_token;
    std::optional<QString> token_type;
    std::optional<qint64> expires_in; // seconds
    std::optional<QString> refresh_token;
    std::optional<QString> scope; // the granted scopes, space-separated

    // Nothing without an "access_token" text, as in every error reply; a
    // listed key holding the wrong kind of value fails too.
    static std::optional<TokenResponse> fromJson(const QJsonObject &object);
};
