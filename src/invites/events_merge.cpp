#include "invites/events_merge.h"

#include "invites/event_payload.h"
#include "invites/route_geometry.h"
#include "model/invite_time_text.h"
#include "model/json_fields.h"
#include "platform/json_codec.h"
#include "platform/json_finite.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

using JsonFields::readLenient;

namespace {

namespace Key = EventPayloadKey;

// The area's own key naming its shape.
const QLatin1String kAreaKind("kind");

// A venue that moved farther than this no longer fits its stored outline.
constexpr double venueOutlineToleranceKm = 0.05;

bool isLocked(const QJsonObject &entry)
{
    return entry.value(Key::locked) == QJsonValue(true);
}

std::optional<QString> textId(const QJsonObject &entry)
{
    const QJsonValue id = entry.value(Key::id);
    return id.isString() ? std::optional(id.toString().toUpper()) : std::nullopt;
}

// Texts that differ only in how accents are composed are the same text.
void setText(QJsonObject &entry, QLatin1String key, const QString &text)
{
    const QJsonValue stored = entry.value(key);
    if (stored.isString()
        && stored.toString().normalized(QString::NormalizationForm_C) == text.normalized(QString::NormalizationForm_C))
        return;
    entry.insert(key, text);
}

void setNumber(QJsonObject &entry, QLatin1String key, double value)
{
    if (readLenient<double>(entry, key) != value)
        entry.insert(key, value);
}

// The event's calendar day in UTC ("2025-06-01"); none for an unreadable date.
std::optional<QString> eventDay(const ArchiveEvent &event)
{
    if (!event.date.isValid())
        return std::nullopt;
    return InviteTimeText::format(event.date).left(10);
}

// Object-form lists are keyed by position: "0", "1", … ("-1" and "+2" count
// too). Keys that aren't integers go after the rest.
std::optional<qlonglong> positionKey(const QString &key)
{
    const qsizetype start = key.startsWith(u'-') || key.startsWith(u'+') ? 1 : 0;
    if (key.size() == start)
        return std::nullopt;
    for (qsizetype i = start; i < key.size(); ++i) {
        if (key[i] < u'0' || key[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = key.toLongLong(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

QStringList eventKeyOrder(const QStringList &keys)
{
    QStringList ordered = keys;
    std::stable_sort(ordered.begin(), ordered.end(), [](const QString &a, const QString &b) {
        const auto pa = positionKey(a);
        const auto pb = positionKey(b);
        if (pa && pb)
            return *pa < *pb;
        return pa.has_value() && !pb.has_value();
    });
    return ordered;
}

qsizetype indexById(const QList<QJsonObject> &entries, const QString &idText)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (textId(entries[i]) == idText)
            return i;
    }
    return -1;
}

void setDateField(QJsonObject &entry, QLatin1String key, const std::optional<QDateTime> &value)
{
    if (!value) {
        entry.remove(key);
        return;
    }
    // A stored text of the same second stays as its writer wrote it.
    const QJsonValue stored = entry.value(key);
    if (stored.isString()) {
        const std::optional<QDateTime> storedTime = InviteTimeText::parse(stored.toString());
        if (storedTime && std::abs(storedTime->msecsTo(*value)) < 1000)
            return;
    }
    entry.insert(key, InviteTimeText::format(*value));
}

void writeEventContent(QJsonObject &entry, const ArchiveEvent &event)
{
    const std::optional<double> oldLatitude = readLenient<double>(entry, Key::latitude);
    const std::optional<double> oldLongitude = readLenient<double>(entry, Key::longitude);

    setText(entry, Key::name, event.eventName);
    setText(entry, Key::venue, event.venue);
    setNumber(entry, Key::latitude, event.latitude);
    setNumber(entry, Key::longitude, event.longitude);
    setNumber(entry, Key::radiusKm, event.radiusKm);

    const QJsonValue allTime = entry.value(Key::allTime);
    if (allTime.isBool() ? allTime.toBool() != event.allTime : event.allTime)
        entry.insert(Key::allTime, event.allTime);

    // A date that could not be read from the record has no day to write, so
    // the stored one is left as it is.
    if (event.date.isValid())
        setDateField(entry, Key::dateISO, event.date);
    setDateField(entry, Key::endDateISO, event.endDate);
    setDateField(entry, Key::startTimeISO, event.startTime);
    setDateField(entry, Key::endTimeISO, event.endTime);

    const QJsonValue area = entry.value(Key::area);
    if (oldLatitude && oldLongitude && area.isObject()
        && area.toObject().value(kAreaKind) == QJsonValue(QStringLiteral("venue"))) {
        const double moved =
            RouteGeometry::haversineKm(*oldLatitude, *oldLongitude, event.latitude, event.longitude);
        if (moved > venueOutlineToleranceKm)
            entry.remove(Key::area);
    }
}

// The event's stored form without what the merge never writes into an entry:
// "allTime" when false, a date that could not be read, "submissionsPaused"
// unless true, "locked", and an area holding a number that isn't finite.
QJsonObject newEntry(const ArchiveEvent &event)
{
    EventPayload stored = EventPayload::fromArchiveEvent(event);
    if (stored.submissionsPaused != true)
        stored.submissionsPaused.reset();
    stored.locked.reset();
    if (stored.area && !JsonFinite::holdsOnlyFiniteNumbers(stored.area->toJson()))
        stored.area.reset();
    QJsonObject entry = stored.toJson();
    if (!event.allTime)
        entry.remove(Key::allTime);
    if (!event.date.isValid())
        entry.remove(Key::dateISO);
    return entry;
}

} // namespace

QList<QJsonObject> EventsMerge::parseStored(const QJsonValue &stored)
{
    QList<QJsonObject> entries;
    if (stored.isArray()) {
        // Deleted entries leave null holes in the database's lists.
        for (const QJsonValue &element : stored.toArray()) {
            if (element.isObject())
                entries.append(element.toObject());
        }
    } else if (stored.isObject()) {
        const QJsonObject byPosition = stored.toObject();
        for (const QString &key : eventKeyOrder(byPosition.keys())) {
            const QJsonValue element = byPosition.value(key);
            if (element.isObject())
                entries.append(element.toObject());
        }
    }
    return entries;
}

bool EventsMerge::matchesUnkeyedEvent(const QJsonObject &entry, const ArchiveEvent &event)
{
    const std::optional<QString> day = eventDay(event);
    if (!day || textId(entry))
        return false;
    return entry.value(Key::venue).toString().toLower() == event.venue.toLower()
        && entry.value(Key::dateISO).toString().startsWith(*day);
}

QList<QJsonObject> EventsMerge::merge(QList<QJsonObject> stored, const QList<ArchiveEvent> &events,
                                      const QList<QUuid> &removedIds, const QSet<QUuid> &editsOnly)
{
    QSet<QString> removed;
    for (const QUuid &id : removedIds)
        removed.insert(JsonCodec::uuidText(id));
    // A locked entry stays, even when its removal was asked for.
    stored.removeIf([&removed](const QJsonObject &entry) {
        const std::optional<QString> id = textId(entry);
        return id && removed.contains(*id) && !isLocked(entry);
    });

    for (const ArchiveEvent &event : events) {
        const QString idText = JsonCodec::uuidText(event.id);
        qsizetype match = indexById(stored, idText);
        if (match < 0) {
            // Entries written before events had ids: the one entry at the same
            // venue on the same day, if it is the only one.
            qsizetype candidates = 0;
            for (qsizetype i = 0; i < stored.size(); ++i) {
                if (matchesUnkeyedEvent(stored[i], event)) {
                    match = i;
                    ++candidates;
                }
            }
            if (candidates != 1)
                match = -1;
        }
        if (match < 0) {
            if (!editsOnly.contains(event.id))
                stored.append(newEntry(event));
            continue;
        }
        QJsonObject &entry = stored[match];
        if (isLocked(entry))
            continue;
        writeEventContent(entry, event);
        if (!entry.contains(Key::id))
            entry.insert(Key::id, idText);
    }
    return stored;
}
