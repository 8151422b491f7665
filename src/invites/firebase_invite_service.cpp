#include "invites/firebase_invite_service.h"

#include "invites/events_merge.h"
#include "invites/invite_codes.h"
#include "invites/invite_error.h"
#include "invites/invite_payload.h"
#include "invites/invites_log.h"
#include "model/event_payload_keys.h"
#include "model/invite_time_text.h"
#include "model/stable_uuid.h"
#include "platform/database_client.h"
#include "platform/json_codec.h"
#include "platform/json_finite.h"

#include <QJsonArray>

namespace {

// How often a clashing code is replaced by a fresh one before creation gives up.
constexpr int createAttempts = 5;

// A create refused because a record was stored in the slot after it was read:
// the entity tag no longer matches (412), or the rules, which are checked
// before the tag, refuse to replace another owner's record (a denial, 401 or
// 403).
bool isTakenMeanwhile(int status)
{
    return status == 412 || status == 401 || status == 403;
}

InvitePayload newRecord(const ArchiveInvite &invite, const QString &createdAt)
{
    InvitePayload record;
    record.code = invite.code;
    record.archiveName = invite.archiveName;
    record.ownerEmail = invite.ownerEmail;
    record.driveFolderId = invite.driveFolderId;
    record.contributorPermission = contributorPermissionText(invite.contributorPermission);
    record.festivalName = invite.festivalName;
    record.createdAt = createdAt;
    for (const ArchiveEvent &event : invite.archiveEvents)
        record.events.append(EventPayload::fromArchiveEvent(event));
    record.category = invite.category;
    record.submissionsPaused = invite.submissionsPaused;
    record.provisioned = invite.provisioned;
    record.privateUploads = invite.privateUploads;
    record.thankYouMessage = invite.thankYouMessage;
    record.galleryEnabled = invite.galleryEnabled;
    return record;
}

} // namespace

FirebaseInviteService::FirebaseInviteService(DatabaseClient &database, const Clock &clock)
    : m_database(database)
    , m_clock(clock)
{
}

DatabasePath FirebaseInviteService::recordPath(const QString &normalized)
{
    return DatabasePath(QStringLiteral("invites")).child(normalized, SegmentGrammar::isInviteCode);
}

QCoro::Task<QList<ArchiveInvite>> FirebaseInviteService::listAllInvites()
{
    const DatabasePath path(QStringLiteral("invites"));
    const DatabaseReply reply = co_await m_database.get(path);
    logIfFailed(m_database, "GET", path, reply);
    if (!reply.sent)
        throw InviteError(InviteError::Code::invalidURL);
    if (!reply.isSuccess())
        throw InviteError(InviteError::Code::lookupFailed);
    co_return invitesFromListing(reply.value);
}

QList<ArchiveInvite> FirebaseInviteService::invitesFromListing(const QJsonValue &listing)
{
    QList<ArchiveInvite> invites;
    const QJsonObject records = listing.toObject();
    for (const QJsonValue &value : records) {
        // One record that doesn't decode is left out, never the whole list.
        const std::optional<InvitePayload> record =
            value.isObject() ? InvitePayload::fromJson(value.toObject()) : std::nullopt;
        if (record)
            invites.append(record->asArchiveInvite());
    }
    return invites;
}

QCoro::Task<ArchiveInvite> FirebaseInviteService::lookupInvite(QString code)
{
    const QString normalized = InviteCodes::normalized(code);
    if (normalized.isEmpty())
        throw InviteError(InviteError::Code::invalidURL);
    const DatabaseReply reply = co_await m_database.get(recordPath(normalized));
    logIfFailed(m_database, "GET", recordPath(normalized), reply);
    // Text that isn't a code (a digit short, a pasted line break) names no
    // record: it is not found, and nothing is asked.
    if (!reply.sent)
        throw InviteError(InviteError::Code::codeNotFound);
    if (!reply.isSuccess())
        throw InviteError(InviteError::Code::lookupFailed);
    if (reply.value.isNull())
        throw InviteError(InviteError::Code::codeNotFound);

    const std::optional<InvitePayload> record =
        reply.value.isObject() ? InvitePayload::fromJson(reply.value.toObject()) : std::nullopt;
    if (!record)
        throw InviteError(InviteError::Code::lookupFailed);
    if (record->status == u"retired")
        throw InviteError(InviteError::Code::archiveRetired);
    if (record->status == u"lapsed")
        throw InviteError(InviteError::Code::archiveLapsed);
    if (record->driveFolderId.isEmpty() && record->provisioned == true)
        throw InviteError(InviteError::Code::beingSetUp);
    co_return record->asArchiveInvite();
}

QCoro::Task<QString> FirebaseInviteService::createInvite(ArchiveInvite invite)
{
    if (invite.code.isEmpty())
        throw InviteError(InviteError::Code::invalidURL);
    InvitePayload record = newRecord(invite, InviteTimeText::format(m_clock.now()));

    for (int attempt = 0; attempt < createAttempts; ++attempt) {
        if (attempt > 0)
            record.code = InviteCodes::redraw(invite.code, invite.archiveName);
        const QJsonObject body = record.toJson();
        if (!JsonFinite::holdsOnlyFiniteNumbers(body))
            throw InviteError(InviteError::Code::writeFailed);

        // Create only where nothing is stored: read the slot's entity tag and
        // write on condition that it still holds nothing. Another archive's
        // record under the same code is never replaced; a fresh code is drawn.
        // A code that isn't one (handed in by the caller) is replaced likewise.
        const DatabasePath path = recordPath(record.code);
        if (!path.isValid())
            continue;
        // Options are built as named values: GCC 12 destroys a braced
        // temporary argument of an awaited coroutine call twice.
        const DatabaseReadOptions readOptions{.withETag = true};
        const DatabaseReply slot = co_await m_database.get(path, readOptions);
        logIfFailed(m_database, "GET", path, slot);
        if (!slot.isSuccess() || slot.etag.isEmpty())
            throw InviteError(InviteError::Code::writeFailed);
        if (!slot.value.isNull())
            continue;

        const DatabaseWriteOptions writeOptions{.ifMatch = slot.etag};
        const DatabaseReply written = co_await m_database.put(path, body, writeOptions);
        logIfFailed(m_database, "PUT", path, written);
        if (written.isSuccess())
            co_return record.code;
        if (!isTakenMeanwhile(written.status))
            throw InviteError(InviteError::Code::writeFailed);
    }
    throw InviteError(InviteError::Code::writeFailed);
}

QCoro::Task<> FirebaseInviteService::patchInvite(QString code, QJsonObject fields)
{
    const QString normalized = InviteCodes::normalized(code);
    if (normalized.isEmpty())
        throw InviteError(InviteError::Code::invalidURL);
    if (!JsonFinite::holdsOnlyFiniteNumbers(fields))
        throw InviteError(InviteError::Code::writeFailed);
    const DatabaseReply reply = co_await m_database.patch(recordPath(normalized), fields);
    logIfFailed(m_database, "PATCH", recordPath(normalized), reply);
    if (!reply.sent)
        throw InviteError(InviteError::Code::invalidURL);
    if (!reply.isSuccess())
        throw InviteError(InviteError::Code::writeFailed);
}

QCoro::Task<bool> FirebaseInviteService::privateUploadsEnabled(QString code)
{
    const QString normalized = InviteCodes::normalized(code);
    if (normalized.isEmpty())
        co_return false;
    const DatabasePath path = recordPath(normalized).child(QStringLiteral("privateUploads"));
    const DatabaseReply reply = co_await m_database.get(path);
    logIfFailed(m_database, "GET", path, reply);
    // Only a stored JSON true counts; the word in quotes does not.
    co_return reply.isSuccess() && reply.value.isBool() && reply.value.toBool();
}

QCoro::Task<bool> FirebaseInviteService::galleryEnabled(QString code)
{
    const DatabasePath path = recordPath(code).child(QStringLiteral("galleryEnabled"));
    if (!path.isValid())
        co_return false;
    const DatabaseReply reply = co_await m_database.get(path);
    logIfFailed(m_database, "GET", path, reply);
    co_return reply.isSuccess() && reply.value.isBool() && reply.value.toBool();
}

QCoro::Task<std::optional<QString>> FirebaseInviteService::thankYouMessage(QString code)
{
    const QString normalized = InviteCodes::normalized(code);
    if (normalized.isEmpty())
        co_return std::nullopt;
    const DatabasePath path = recordPath(normalized).child(QStringLiteral("thankYouMessage"));
    const DatabaseReply reply = co_await m_database.get(path);
    logIfFailed(m_database, "GET", path, reply);
    if (!reply.isSuccess() || !reply.value.isString())
        co_return std::nullopt;
    const QString message = reply.value.toString().trimmed();
    if (message.isEmpty())
        co_return std::nullopt;
    co_return message;
}

QCoro::Task<QHash<QString, AreaPayload>> FirebaseInviteService::fetchEventAreas(QString code)
{
    const QString normalized = InviteCodes::normalized(code);
    if (normalized.isEmpty())
        co_return {};
    const DatabaseReply reply = co_await m_database.get(recordPath(normalized));
    logIfFailed(m_database, "GET", recordPath(normalized), reply);
    const std::optional<InvitePayload> record = reply.isSuccess() && reply.value.isObject()
        ? InvitePayload::fromJson(reply.value.toObject())
        : std::nullopt;
    if (!record)
        co_return {};
    // Keyed by the texts exactly as stored; callers compute the same key from
    // an event's venue and its date written as time text.
    QHash<QString, AreaPayload> areas;
    for (const EventPayload &event : record->events) {
        if (event.area)
            areas.insert(stableUUIDString(event.venue, event.dateISO), *event.area);
    }
    co_return areas;
}

QCoro::Task<> FirebaseInviteService::updateEvents(QString code, RecordEdits edits)
{
    const QString normalized = InviteCodes::normalized(code);
    if (normalized.isEmpty())
        throw InviteError(InviteError::Code::invalidURL);
    const DatabasePath path = recordPath(normalized).child(InviteRecordKey::events);

    // A second attempt merges again against whatever the other writer stored.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Options are built as named values: GCC 12 destroys a braced
        // temporary argument of an awaited coroutine call twice.
        const DatabaseReadOptions readOptions{.withETag = true};
        const DatabaseReply read = co_await m_database.get(path, readOptions);
        logIfFailed(m_database, "GET", path, read);
        if (!read.sent)
            throw InviteError(InviteError::Code::invalidURL);
        if (!read.isSuccess())
            throw InviteError(InviteError::Code::writeFailed);

        QJsonArray merged;
        for (const QJsonObject &entry : EventsMerge::merge(EventsMerge::parseStored(read.value), edits.upserts,
                                                                   edits.removedList(), edits.editsOnly))
            merged.append(entry);
        if (!JsonFinite::holdsOnlyFiniteNumbers(merged))
            throw InviteError(InviteError::Code::writeFailed);

        const DatabaseWriteOptions writeOptions{.ifMatch = read.etag};
        const DatabaseReply written = co_await m_database.put(path, merged, writeOptions);
        logIfFailed(m_database, "PUT", path, written);
        if (written.isSuccess())
            co_return;
        if (written.status != 412)
            break;
    }
    throw InviteError(InviteError::Code::writeFailed);
}
