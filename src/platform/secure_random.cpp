#include "platform/secure_random.h"

#include <QRandomGenerator>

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

quint64 uniform(quint64 below)
{
    Q_ASSERT(below > 0);
    QRandomGenerator *source = QRandomGenerator::system();
    unsigned __int128 product = static_cast<unsigned __int128>(below) * source->generate64();
    auto low = static_cast<quint64>(product);
    if (low < below) {
        const quint64 threshold = (0 - below) % below; // (2^64 − below) mod below
        while (low < threshold) {
            product = static_cast<unsigned __int128>(below) * source->generate64();
            low = static_cast<quint64>(product);
        }
    }
    return static_cast<quint64>(product >> 64);
}

} // namespace SecureRandom
