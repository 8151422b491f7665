#include "ledger_keys.h"

#include <QRegularExpression>

namespace {

const QString kStampFormat = QStringLiteral("yyyyMMdd_HHmmss");
constexpr qsizetype kStampLength = 15;

} // namespace

namespace LedgerKeys {

std::optional<Parts> parse(const QString &key)
{
    static const QRegularExpression shape(QStringLiteral("^([0-9]{8})_([0-9]{6})_(.+)$"));
    const auto match = shape.match(key);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(match.captured(1), QStringLiteral("yyyyMMdd"));
    const QTime time = QTime::fromString(match.captured(2), QStringLiteral("HHmmss"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return Parts{QDateTime(date, time, Qt::UTC), match.captured(3)};
}

std::optional<QString> make(const QDateTime &stamp, const QString &contributor)
{
    const QString text = stamp.toString(kStampFormat);
    if (text.size() != kStampLength)
        return std::nullopt;
    return text + u'_' + contributor;
}

} // namespace LedgerKeys
