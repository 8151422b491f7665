/*
 * Builds one match for the viewer's tests from a path, a date and event words; the same path
 * yields the same id, since the event's id is fixed.
 */
#include "viewer_samples.h"

#include <QFile>

MacMatch sampleMatch(const QString &path, const QDateTime &taken, const QString &eventName, const QString &venue,
                     bool video)
{
    auto item = std::make_shared<MacItem>();
    item->key = path;
    item->file = QFile::encodeName(path);
    item->date = taken;
    item->isVideo = video;
    auto event = std::make_shared<MacEvent>();
    event->id = QStringLiteral("EVENT-1");
    event->name = eventName;
    event->venue = venue;
    return {MacMatch::idOf(path, event->id), item, event, false, std::nullopt};
}
