#include "model/event_text.h"

#include <QLocale>
#include <QRegularExpression>

namespace EventText {

QString displayName(const QString &eventName, const QString &venue)
{
    return eventName.isEmpty() ? venue : eventName + QStringLiteral(" @ ") + venue;
}

QString mediumDate(const QDate &date, const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.،]?\\s*"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(date, format.trimmed());
}

QString dateText(bool allTime, const QDateTime &date, const std::optional<QDateTime> &endDate)
{
    if (allTime)
        return QStringLiteral("All Time");
    if (!date.isValid())
        return {};
    QString text = mediumDate(date.toLocalTime().date());
    if (endDate)
        text += QStringLiteral(" – ") + mediumDate(endDate->toLocalTime().date());
    return text;
}

} // namespace EventText
