#include "model/record_edits.h"

#include "model/json_fields.h"

#include <algorithm>

namespace {
const QLatin1String kUpserts("upserts");
const QLatin1String kRemoved("removed");
const QLatin1String kEditsOnly("editsOnly");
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

void RecordEdits::merge(const QList<ArchiveEvent> &newUpserts, const QList<QUuid> &newRemovals, bool upsertsAreEdits)
{
    for (const ArchiveEvent &event : newUpserts) {
        const bool additionWaiting = !editsOnly.contains(event.id)
            && std::any_of(upserts.cbegin(), upserts.cend(), [&](const ArchiveEvent &queued) { return queued.id == event.id; });
        upserts.removeIf([&](const ArchiveEvent &queued) { return queued.id == event.id; });
        upserts.append(event);
        removed.remove(event.id);
        if (upsertsAreEdits && !additionWaiting)
            editsOnly.insert(event.id);
        else
            editsOnly.remove(event.id);
    }
    for (const QUuid &id : newRemovals) {
        upserts.removeIf([&](const ArchiveEvent &queued) { return queued.id == id; });
        editsOnly.remove(id);
        removed.insert(id);
    }
}

void RecordEdits::merge(const RecordEdits &newer)
{
    for (const ArchiveEvent &event : newer.upserts)
        merge({event}, {}, newer.editsOnly.contains(event.id));
    merge({}, newer.removedList());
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
    QList<QUuid> edits = editsOnly.values();
    std::sort(edits.begin(), edits.end());
    return {{kUpserts, upsertArray},
            {kRemoved, JsonFields::listToJson(removedList())},
            {kEditsOnly, JsonFields::listToJson(edits)}};
}

std::optional<RecordEdits> RecordEdits::fromJson(const QJsonObject &object)
{
    RecordEdits edits;
    QList<QUuid> removed;
    // A queue stored before edits were told from additions has no such list:
    // its upserts are written as they always were.
    QList<QUuid> editsOnly;
    if (!JsonFields::readListOrEmpty(object, kRemoved, removed) || !JsonFields::readListOrEmpty(object, kEditsOnly, editsOnly)
        || !object.value(kUpserts).isArray())
        return std::nullopt;
    for (const QJsonValue &element : object.value(kUpserts).toArray()) {
        std::optional<ArchiveEvent> event = element.isObject() ? queuedEventFromJson(element.toObject()) : std::nullopt;
        if (!event)
            return std::nullopt;
        edits.upserts.append(std::move(*event));
    }
    edits.removed = QSet<QUuid>(removed.begin(), removed.end());
    edits.editsOnly = QSet<QUuid>(editsOnly.begin(), editsOnly.end());
    return edits;
}
