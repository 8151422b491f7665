/*
 * Builds a lookup of the archive's events once, then answers each search event from it or, failing
 * that, from the event's own fields. Both sides upper-case the identifier, so its letter case
 * doesn't decide the match.
 */
#include "send/send_shows.h"


#include <array>

SendShows::SendShows(const Archive *archive)
{
    if (!archive)
        return;
    for (const ArchiveEvent &event : archive->archiveEvents) {
        const QString key = event.id.toString(QUuid::WithoutBraces).toUpper();
        if (!m_eventsByKey.contains(key))
            m_eventsByKey.insert(key, event);
    }
}

ConcertShow SendShows::showFor(const MacEvent &event) const
{
    if (const auto known = m_eventsByKey.constFind(event.id.toUpper()); known != m_eventsByKey.constEnd())
        return known->asConcertShow();
    ConcertShow show;
    const QUuid parsed = QUuid::fromString(event.id);
    show.id = parsed.isNull() ? stableUuid(event.id) : parsed;
    show.eventName = event.name;
    show.venue = event.venue;
    // An undated event gets the start of 1970 in UTC, since the show's date isn't optional here.
    show.date = event.date.value_or(QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    show.endDate = event.endDate;
    show.allTime = event.allTime;
    show.startTime = event.startTime;
    show.endTime = event.endTime;
    show.latitude = event.latitude;
    show.longitude = event.longitude;
    show.radiusKm = event.radiusKm;
    show.isEnabled = true;
    return show;
}

QUuid SendShows::stableUuid(const QString &text)
{
    std::array<quint8, 16> bytes{};
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Byte i is folded into slot i % 16, modulo 256. Seventeen "A" (65) give slot 0 the value
        // 65 * 31 + 65 = 2080, kept as 32, while the other slots stay 65. Changing this changes
        // the identifiers of such events.
        quint8 &byte = bytes[size_t(i % 16)];
        byte = quint8(byte * 31 + quint8(utf8[i]));
    }
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char *>(bytes.data()), 16));
}
