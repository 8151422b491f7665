/*
 * Builds events and matches in memory from little more than an id, so tests need no search and no
 * files.
 */
#include "match_samples.h"

#include <QTimeZone>

namespace MatchSamples {

std::shared_ptr<const MacEvent> event(const QString &id, std::optional<QDateTime> day, bool allTime)
{
    auto made = std::make_shared<MacEvent>();
    made->id = id;
    made->name = QStringLiteral("Show ") + id;
    made->venue = QStringLiteral("Hall ") + id;
    made->date = std::move(day);
    made->allTime = allTime;
    return made;
}

std::shared_ptr<const MacEvent> eventOn(const QString &id, int year, int month, int day)
{
    return event(id, QDateTime(QDate(year, month, day), QTime(20, 0), QTimeZone("America/New_York")));
}

MacMatch match(const QString &itemKey, const std::shared_ptr<const MacEvent> &event,
               std::optional<QString> partialReason, bool video, const QByteArray &file)
{
    auto item = std::make_shared<MacItem>();
    item->key = itemKey;
    // Key "1" without a file gives "/nowhere/1".
    item->file = file.isEmpty() ? QByteArray("/nowhere/") + itemKey.toUtf8() : file;
    item->isVideo = video;
    item->duration = video ? 83 : 0;
    MacMatch made;
    // Depends only on the item key and event id, so building the same match twice gives equal ids;
    // the event must not be null.
    made.id = MacMatch::idOf(itemKey, event->id);
    made.item = std::move(item);
    made.event = event;
    // Read before the reason is moved away below.
    made.partial = partialReason.has_value();
    made.partialReason = std::move(partialReason);
    return made;
}

} // namespace MatchSamples
