#include "platform/secure_random.h"

#include <openssl/rand.h>

namespace SecureRandom {

QByteArray bytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    // RAND_bytes only fails when the system source is unusable; a predictable
    // secret would be worse than stopping.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1)
        qFatal("The system's secure random source is not available");
    return out;
}

QString urlSafeToken(int count)
{
    return QString::fromLatin1(bytes(count).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace SecureRandom
