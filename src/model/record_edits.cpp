#include "model/record_edits.h"

#include "model/json_fields.h"

#include <algorithm>

namespace {
const QLatin1String kUpserts("upserts");
const QLatin1String kRemoved("removed");
const QLatin1String kArea("area");
const QLatin1String kIdFromRecord("idFromRecord");

QJsonObject queuedEventJson(const ArchiveEvent &event)
{
    QJsonObject object = event.toJson();
    if (event.area)
        object.insert(kArea, event.area->toJson());
    object.insert(kIdFromRecord, event.idFromRecord);
    return object;
}

std::optional<ArchiveEvent> queuedEventFromJson(const QJsonObject &object)
{
    std::optional<ArchiveEvent> event = ArchiveEvent::fromJson(object);
    if (!event)
        return std::nullopt;
    const QJsonValue area = object.value(kArea);
    if (area.isObject()) {
        event->area = AreaPayload::fromJson(area.toObject());
        if (!event->area)
            return std::nullopt;
    }
    event->idFromRecord = object.value(kIdFromRecord).toBool(false);
    return event;
}
} // namespace

void RecordEdits::merge(const QList<ArchiveEvent> &newUpserts, const QList<QUuid> &newRemovals)
{
    for (const ArchiveEvent &event : newUpserts) {
        upserts.removeIf([&](const ArchiveEvent &queued) { return queued.id == event.id; });
        upserts.append(event);
        removed.remove(event.id);
    }
    for (const QUuid &id : newRemovals) {
        upserts.removeIf([&](const ArchiveEvent &queued) { return queued.id == id; });
        removed.insert(id);
    }
}

void RecordEdits::merge(const RecordEdits &newer)
{
    merge(newer.upserts, newer.removedList());
}

QList<QUuid> RecordEdits::removedList() const
{
    QList<QUuid> list = removed.values();
    std::sort(list.begin(), list.end());
    return list;
}

QJsonObject RecordEdits::toJson() const
{
    QJsonArray upsertArray;
    for (const ArchiveEvent &event : upserts)
        upsertArray.append(queuedEventJson(event));
    return {{kUpserts, upsertArray}, {kRemoved, JsonFields::listToJson(removedList())}};
}

std::optional<RecordEdits> RecordEdits::fromJson(const QJsonObject &object)
{
    RecordEdits edits;
    QList<QUuid> removed;
    if (!JsonFields::readListOrEmpty(object, kRemoved, removed) || !object.value(kUpserts).isArray())
        return std::nullopt;
    for (const QJsonValue &element : object.value(kUpserts).toArray()) {
        std::optional<ArchiveEvent> event = element.isObject() ? queuedEventFromJson(element.toObject()) : std::nullopt;
        if (!event)
            return std::nullopt;
        edits.upserts.append(std::move(*event));
    }
    edits.removed = QSet<QUuid>(removed.begin(), removed.end());
    return edits;
}
