/*
 * Builds each text of the bars from the values passed in and keeps no state; the caption joins the
 * time with the place text.
 */
#include "preview/preview_text.h"

#include "model/app_calendar.h"

namespace PreviewText {

QString title(const ConcertShow &show)
{
    if (show.eventName.isEmpty())
        return show.venue;
    return show.eventName + QStringLiteral(" @ ") + show.venue;
}

QString placeText(const MatchedPhoto &photo)
{
    if (photo.partialReason == QLatin1String("no_gps"))
        return QStringLiteral("no location");
    if (photo.partialReason == QLatin1String("outside_area"))
        return QStringLiteral("outside the area");
    // 0.35 gives "350m away" and 1 gives "1.0km away". The choice is made before rounding, so
    // 0.9996 reads "1000m away".
    if (photo.distanceKm < 1)
        return QString::asprintf("%.0fm away", photo.distanceKm * 1000);
    return QString::asprintf("%.1fkm away", photo.distanceKm);
}

QString captionLine(const MatchedPhoto &photo, const QLocale &locale)
{
    // Converted first, so the reader's own time zone does not shift the hour shown.
    const QTime time = photo.dateTaken.toTimeZone(appCalendar().timeZone).time();
    return locale.toString(time, QLocale::ShortFormat) + QStringLiteral(" • ") + placeText(photo);
}

std::optional<QString> videoLine(const MatchedPhoto &photo)
{
    const std::optional<QString> duration = photo.durationText();
    if (!duration)
        return std::nullopt;
    return QStringLiteral("Video: ") + *duration;
}

QString counter(int index, int count)
{
    // The index counts from 0: index 0 of 12 reads "1 of 12".
    return QStringLiteral("%1 of %2").arg(index + 1).arg(count);
}

QString selectionLabel(bool selected)
{
    return selected ? QStringLiteral("Selected") : QStringLiteral("Click to Select");
}

} // namespace PreviewText
