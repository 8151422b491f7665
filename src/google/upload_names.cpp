#include "google/upload_names.h"

#include "model/app_calendar.h"
#include "model/concert_show.h"
#include "model/matched_photo.h"
#include "platform/raw_path.h"

#include <QFileInfo>
#include <QLocale>

namespace UploadNames {
namespace {
constexpr int kLongestSlug = 10;

// In the event zone and in English whatever the user's language, so every
// contributor names an event's day alike.
QString eventDayText(const QDateTime &instant)
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(instant.toTimeZone(appCalendar().timeZone), QStringLiteral("MMM dd yyyy"));
}
} // namespace

QString eventFolderName(const ConcertShow &event)
{
    const QString prefix = event.eventName.isEmpty() ? QString() : event.eventName + QStringLiteral(" @ ");
    if (event.allTime)
        return prefix + event.venue + QStringLiteral(" - All Time");
    // A date that couldn't be read is left out rather than guessed.
    if (!event.date.isValid())
        return prefix + event.venue;
    QString name = prefix + event.venue + QStringLiteral(" - ") + eventDayText(event.date);
    if (event.endDate && event.endDate->isValid())
        name += QStringLiteral(" to ") + eventDayText(*event.endDate);
    return name;
}

QString contributorSlug(const QString &email)
{
    const QStringList pieces = email.split(u'@', Qt::SkipEmptyParts);
    const QString local = pieces.isEmpty() ? email : pieces.first();
    QString slug;
    int kept = 0;
    for (const char32_t codePoint : local.toLower().toUcs4()) {
        if (kept == kLongestSlug)
            break;
        if (!QChar::isLetterOrNumber(codePoint))
            continue;
        slug += QString::fromUcs4(&codePoint, 1);
        ++kept;
    }
    return slug.isEmpty() ? QStringLiteral("user") : slug;
}

QString uploadFileName(const MatchedPhoto &item, int index, const QString &slug, bool original)
{
    const QString dateText =
        QLocale::c().toString(item.dateTaken.toTimeZone(appCalendar().timeZone), QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QString extension = item.isVideo ? QStringLiteral("mov") : QStringLiteral("jpg");
    if (item.file) {
        const QString own = QFileInfo(RawPath::shown(item.file->path)).suffix().toLower();
        if (!own.isEmpty() && (original || LVFileSource::videoExtensions().contains(own)))
            extension = own;
    }
    return QStringLiteral("%1_%2_%3.%4").arg(dateText, slug, QStringLiteral("%1").arg(index + 1, 3, 10, QChar(u'0')), extension);
}
} // namespace UploadNames
