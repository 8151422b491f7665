#include "google/pkce.h"

#include "platform/secure_random.h"

#include <QCryptographicHash>

Pkce Pkce::generate()
{
    // 32 random bytes make 43 base64url characters, the shortest verifier
    // RFC 7636 allows, with 256 bits of entropy.
    const QString verifier = SecureRandom::urlSafeToken(32);
    return {verifier, s256Challenge(verifier)};
}

QString Pkce::s256Challenge(const QString &verifier)
{
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
