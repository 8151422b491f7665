#include "invites/random_int.h"

#include <QRandomGenerator>

quint64 randomInt(quint64 below)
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
