// The conditional rewrite of an archive's events: the stored list is read with
// its entity tag, the owner's edits are merged into it entry by entry, and the
// result is written back only if the list did not change in between.
//
// The merge works on the stored JSON objects, so keys this program does not
// know survive, and so do the flags other clients manage ("isEnabled",
// "submissionsPaused", "locked", "area"): they are never overwritten from here.
#include "invites/firebase_invite_service.h"

#include "invites/invite_error.h"
#include "invites/invite_time_text.h"
#include "invites/route_geometry.h"
#include "platform/database_client.h"
#include "platform/json_codec.h"
#include "platform/json_finite.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace {

const QLatin1String kId("id");
const QLatin1String kName("name");
const QLatin1String kVenue("venue");
const QLatin1String kLatitude("latitude");
const QLatin1String kLongitude("longitude");
const QLatin1String kRadiusKm("radiusKm");
const QLatin1String kAllTime("allTime");
const QLatin1String kDateISO("dateISO");
const QLatin1String kEndDateISO("endDateISO");
const QLatin1String kStartTimeISO("startTimeISO");
const QLatin1String kEndTimeISO("endTimeISO");
const QLatin1String kArea("area");
const QLatin1String kKind("kind");
const QLatin1String kIsEnabled("isEnabled");
const QLatin1String kSubmissionsPaused("submissionsPaused");
const QLatin1String kLocked("locked");

// A venue that moved farther than this no longer fits its stored outline.
constexpr double venueOutlineToleranceKm = 0.05;

bool isLocked(const QJsonObject &entry)
{
    return entry.value(kLocked) == QJsonValue(true);
}

std::optional<QString> textId(const QJsonObject &entry)
{
    const QJsonValue id = entry.value(kId);
    return id.isString() ? std::optional(id.toString().toUpper()) : std::nullopt;
}

std::optional<double> number(const QJsonObject &entry, QLatin1String key)
{
    const QJsonValue value = entry.value(key);
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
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
    if (number(entry, key) != value)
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

QJsonObject newEntry(const ArchiveEvent &event, const QString &idText)
{
    QJsonObject entry{{kId, idText}, {kIsEnabled, event.isEnabled.value_or(true)}};
    if (event.submissionsPaused == true)
        entry.insert(kSubmissionsPaused, true);
    FirebaseInviteService::writeEventContent(entry, event);
    if (event.area) {
        const QJsonObject area = event.area->toJson();
        if (JsonFinite::holdsOnlyFiniteNumbers(area))
            entry.insert(kArea, area);
    }
    return entry;
}

} // namespace

QList<QJsonObject> FirebaseInviteService::parseStoredEvents(const QJsonValue &stored)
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

bool FirebaseInviteService::matchesUnkeyedEvent(const QJsonObject &entry, const ArchiveEvent &event)
{
    const std::optional<QString> day = eventDay(event);
    if (!day || textId(entry))
        return false;
    return entry.value(kVenue).toString().toLower() == event.venue.toLower()
        && entry.value(kDateISO).toString().startsWith(*day);
}

QList<QJsonObject> FirebaseInviteService::mergeEvents(QList<QJsonObject> stored, const QList<ArchiveEvent> &events,
                                                      const QList<QUuid> &removedIds)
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
            stored.append(newEntry(event, idText));
            continue;
        }
        QJsonObject &entry = stored[match];
        if (isLocked(entry))
            continue;
        writeEventContent(entry, event);
        if (!entry.contains(kId))
            entry.insert(kId, idText);
    }
    return stored;
}

void FirebaseInviteService::writeEventContent(QJsonObject &entry, const ArchiveEvent &event)
{
    const std::optional<double> oldLatitude = number(entry, kLatitude);
    const std::optional<double> oldLongitude = number(entry, kLongitude);

    setText(entry, kName, event.eventName);
    setText(entry, kVenue, event.venue);
    setNumber(entry, kLatitude, event.latitude);
    setNumber(entry, kLongitude, event.longitude);
    setNumber(entry, kRadiusKm, event.radiusKm);

    const QJsonValue allTime = entry.value(kAllTime);
    if (allTime.isBool() ? allTime.toBool() != event.allTime : event.allTime)
        entry.insert(kAllTime, event.allTime);

    // A date that could not be read from the record has no day to write, so
    // the stored one is left as it is.
    if (event.date.isValid())
        setDateField(entry, kDateISO, event.date);
    setDateField(entry, kEndDateISO, event.endDate);
    setDateField(entry, kStartTimeISO, event.startTime);
    setDateField(entry, kEndTimeISO, event.endTime);

    const QJsonValue area = entry.value(kArea);
    if (oldLatitude && oldLongitude && area.isObject() && area.toObject().value(kKind) == QJsonValue(QStringLiteral("venue"))) {
        const double moved =
            RouteGeometry::haversineKm(*oldLatitude, *oldLongitude, event.latitude, event.longitude);
        if (moved > venueOutlineToleranceKm)
            entry.remove(kArea);
    }
}

void FirebaseInviteService::setDateField(QJsonObject &entry, QLatin1String key, const std::optional<QDateTime> &value)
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

QCoro::Task<> FirebaseInviteService::updateEvents(QString code, QList<ArchiveEvent> events, QList<QUuid> removedIds)
{
    const QString normalized = normalizedCode(code);
    if (normalized.isEmpty())
        throw InviteError(InviteError::Code::invalidURL);
    const DatabasePath path = recordPath(normalized).child(QStringLiteral("events"));

    // A second attempt merges again against whatever the other writer stored.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Options are built as named values: GCC 12 destroys a braced
        // temporary argument of an awaited coroutine call twice.
        const DatabaseReadOptions readOptions{.withETag = true};
        const DatabaseReply read = co_await m_database.get(path, readOptions);
        if (!read.sent)
            throw InviteError(InviteError::Code::invalidURL);
        if (!read.isSuccess())
            throw InviteError(InviteError::Code::writeFailed);

        QJsonArray merged;
        for (const QJsonObject &entry : mergeEvents(parseStoredEvents(read.value), events, removedIds))
            merged.append(entry);
        if (!JsonFinite::holdsOnlyFiniteNumbers(merged))
            throw InviteError(InviteError::Code::writeFailed);

        const DatabaseWriteOptions writeOptions{.ifMatch = read.etag};
        const DatabaseReply written = co_await m_database.put(path, merged, writeOptions);
        if (written.isSuccess())
            co_return;
        if (written.status != 412)
            break;
    }
    throw InviteError(InviteError::Code::writeFailed);
}
