/*
 * Words the counts and times of a running search and works out its progress fraction. elapsed()
 * and timeLeft() both go through duration(), so they share its rounding and its floor at zero.
 */
#include "screens/archive_search/search_wording.h"
#include "platform/counted_text.h"

#include <cmath>

namespace SearchWording {

QString duration(double seconds)
{
    // std::round takes halves away from zero: 59.5 seconds read "1 minute".
    const qint64 s = qint64(std::round(std::max(seconds, 0.0)));
    if (s <= 59)
        return countedText(s, QStringLiteral("second"), QStringLiteral("seconds"));
    // Whole minutes are cut off, not rounded: 119 seconds read "1 minute".
    if (s <= 3599)
        return countedText(s / 60, QStringLiteral("minute"), QStringLiteral("minutes"));
    const qint64 hours = s / 3600;
    // The minutes beyond the full hours: 7325 seconds give 2 hours and 122 - 120 = 2 minutes,
    // while 3600 give just "1 hour".
    const qint64 minutes = s / 60 - 60 * hours;
    QString text = countedText(hours, QStringLiteral("hour"), QStringLiteral("hours"));
    if (minutes != 0)
        text += QLatin1Char(' ') + countedText(minutes, QStringLiteral("minute"), QStringLiteral("minutes"));
    return text;
}

QString elapsed(const std::optional<QDateTime> &startedAt, const QDateTime &now)
{
    // A clock set back before the start gives a negative span, which duration() reads as 0
    // seconds.
    const double seconds = startedAt ? double(startedAt->msecsTo(now)) / 1000.0 : 0.0;
    return duration(seconds) + QStringLiteral(" so far");
}

QString timeLeft(double seconds)
{
    return QStringLiteral("About ") + duration(seconds) + QStringLiteral(" left");
}

QString listingLine(int found, const QLocale &locale)
{
    return QStringLiteral("Looking through the drive… ")
        + countedText(found, QStringLiteral("photo or video"), QStringLiteral("photos and videos"), locale)
        + QStringLiteral(" found so far");
}

QString searchingLine(int checked, int total, const QLocale &locale)
{
    return QStringLiteral("Searching… checked %1 of %2")
        .arg(locale.toString(checked),
             countedText(total, QStringLiteral("photo or video"), QStringLiteral("photos and videos"), locale));
}

QString foundLine(int found, const QLocale &locale)
{
    return locale.toString(found) + QStringLiteral(" found so far");
}

double progress(int checked, int total)
{
    // The cast avoids whole-number division, so 250 of 1000 gives 0.25; a count beyond the total
    // stays at 1.
    return total >= 1 ? std::clamp(double(checked) / total, 0.0, 1.0) : 0.0;
}

} // namespace SearchWording
