#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// One Google authorization request (authorization-code flow, offline access,
// consent prompt). The web session adds `state` when it opens the address.
struct AuthorizationRequest {
    QUrl accountsUrl; // Google's authorization host
    QString clientId;
    QString redirectUri;
    QString scopes; // space-separated
    // S256 challenge of the attempt's verifier; absent when the backend
    // redeems the code.
    std::optional<QString> codeChallenge;
    std::optional<QString> loginHint;

    // The authorization address; invalid when the settings don't make an
    // absolute web address.
    QUrl url() const;
};

// The value of the redirect's first "code" item, when it has one.
std::optional<QString> authorizationCode(const QUrl &callback);
