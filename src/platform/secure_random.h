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

// A uniformly distributed integer from 0 to below − 1 (Lemire's
// multiply-and-reject, so no value is favoured). `below` must be positive.
quint64 uniform(quint64 below);

} // namespace SecureRandom
