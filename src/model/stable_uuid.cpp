#include "model/stable_uuid.h"

#include <array>
#include <cstdint>

QString stableUUIDString(const QString &a, const QString &b)
{
    struct Lane {
        std::uint32_t hash;
        std::uint32_t multiplier;
    };
    std::array<Lane, 4> lanes{{
        {0x811c9dc5u, 0x01000193u},
        {0x01000193u, 0x9e3779b1u},
        {0xdeadbeefu, 0x85ebca77u},
        {0xcafebabeu, 0xc2b2ae3du},
    }};
    const QString text = a + u'|' + b;
    for (const QChar unit : text) {
        for (Lane &lane : lanes)
            lane.hash = (lane.hash ^ unit.unicode()) * lane.multiplier;
    }
    QString digits;
    for (const Lane &lane : lanes)
        digits += QStringLiteral("%1").arg(lane.hash, 8, 16, QLatin1Char('0'));
    return QStringLiteral("%1-%2-%3-%4-%5")
        .arg(digits.mid(0, 8), digits.mid(8, 4), digits.mid(12, 4), digits.mid(16, 4), digits.mid(20, 12))
        .toUpper();
}
