#pragma once

#include <QString>

// Proof Key for Code Exchange (RFC 7636) for one authorization attempt: the
// verifier stays with the app until the code exchange, the challenge goes out
// with the authorization request.
struct Pkce {
    QString verifier;
    QString challenge; // S256

    static Pkce generate();
    // base64url of the SHA-256 of the verifier, without padding.
    static QString s256Challenge(const QString &verifier);
};
