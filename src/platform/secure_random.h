#pragma once

#include <QByteArray>
#include <QString>

// Randomness for secrets (OAuth state, PKCE verifiers, codes), drawn from the
// operating system's cryptographically secure source through OpenSSL.
namespace SecureRandom {

QByteArray bytes(int count);

// `count` random bytes as unpadded base64url text: only unreserved URL
// characters, so it can go into an address or a form without escaping.
QString urlSafeToken(int count);

} // namespace SecureRandom
