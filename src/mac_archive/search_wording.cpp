/*
 * Turns a search's counts and times into the lines shown to the user. Both time lines go through
 * the same duration text, and nothing is stored between calls, so the caller supplies the current
 * time and the locale.
 */
#include "mac_archive/search_wording.h"

#include <cmath>

namespace SearchWording {

namespace {
QString counted(qint64 n, const char *unit)
{
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(unit)).arg(n == 1 ? "" : "s");
}
} // namespace

QString duration(double seconds)
{
    // std::round takes halves away from zero: 59.5 seconds read "1 minute".
    const qint64 s = qint64(std::round(std::max(seconds, 0.0)));
    if (s <= 59)
        return counted(s, "second");
    // Part minutes are dropped, not rounded: 119 seconds read "1 minute".
    if (s <= 3599)
        return counted(s / 60, "minute");
    const qint64 hours = s / 3600;
    // For 3725 seconds this is 62 whole minutes less 60 for the hour: "1 hour 2 minutes".
    const qint64 minutes = s / 60 - 60 * hours;
    QString text = counted(hours, "hour");
    if (minutes != 0)
        text += QLatin1Char(' ') + counted(minutes, "minute");
    return text;
}

QString elapsed(const std::optional<QDateTime> &startedAt, const QDateTime &now)
{
    // A search without a start time reads "0 seconds so far".
    const double seconds = startedAt ? double(startedAt->msecsTo(now)) / 1000.0 : 0.0;
    return duration(seconds) + QStringLiteral(" so far");
}

QString timeLeft(double seconds)
{
    return QStringLiteral("About ") + duration(seconds) + QStringLiteral(" left");
}

QString listingLine(int found, const QLocale &locale)
{
    return QStringLiteral("Looking through the drive… ") + locale.toString(found)
        + QStringLiteral(" photos and videos found so far");
}

QString searchingLine(int checked, int total, const QLocale &locale)
{
    return QStringLiteral("Searching… checked %1 of %2 photos and videos")
        .arg(locale.toString(checked), locale.toString(total));
}

QString foundLine(int found, const QLocale &locale)
{
    return locale.toString(found) + QStringLiteral(" found so far");
}

double progress(int checked, int total)
{
    // A total of zero gives 0 instead of a division by zero, and a count past the total stays at
    // 1.
    return total >= 1 ? std::clamp(double(checked) / total, 0.0, 1.0) : 0.0;
}

} // namespace SearchWording
