#pragma once

#include "model/archive_event.h"
#include "model/archive_invite.h"
#include "model/area_payload.h"
#include "model/invite_record_store.h"
#include "platform/clock.h"
#include "platform/database_path.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class DatabaseClient;

// Reads and writes the archives' invite records under "invites/<CODE>" in the
// realtime database. Holds no state: operations are independent and may run
// at once. Failing operations throw InviteError; reads for display give an
// empty answer instead.
//
// A code that does not have the form of an invite code once normalised
// (InviteCodes::normalized) never reaches a request: a look-up fails with
// codeNotFound, a write with invalidURL, and a read for display gives its
// empty answer, without sending anything. An empty code fails with invalidURL.
class FirebaseInviteService final : public InviteRecordStore {
public:
    explicit FirebaseInviteService(DatabaseClient &database, const Clock &clock = SystemClock::instance());

    // Every readable record; records that don't decode are left out.
    QCoro::Task<QList<ArchiveInvite>> listAllInvites();
    // Fails with codeNotFound, archiveRetired, archiveLapsed or beingSetUp as
    // the record says, lookupFailed on a refused read.
    QCoro::Task<ArchiveInvite> lookupInvite(QString code) override;
    // Stores a new record and returns the code it was stored under. A record is
    // only ever created where none exists: when the invite's code is taken
    // (found stored, or stored by someone else before our write) or is not a
    // code, a fresh code is drawn from the archive's name (a few times at most).
    QCoro::Task<QString> createInvite(ArchiveInvite invite);
    // Changes only the given keys of the record; a null value removes its key.
    QCoro::Task<> patchInvite(QString code, QJsonObject fields);
    QCoro::Task<bool> privateUploadsEnabled(QString code);
    // Whether the record's mirrored gallery is on: a stored JSON true only.
    // Unlike the other reads, the code is used exactly as the archive keeps
    // it (not trimmed, not upper-cased), and it must still have the
    // invite-code form to be sent.
    QCoro::Task<bool> galleryEnabled(QString code);
    QCoro::Task<std::optional<QString>> thankYouMessage(QString code);
    // The areas of the record's events keyed by stableUUIDString(venue, dateISO).
    QCoro::Task<QHash<QString, AreaPayload>> fetchEventAreas(QString code);
    // Merges the owner's edits into the stored events list (EventsMerge) and
    // writes it back only if nobody changed it meanwhile; one more attempt
    // after a 412.
    QCoro::Task<> updateEvents(QString code, RecordEdits edits) override;

    // The records of a listing body; those that don't decode are left out.
    static QList<ArchiveInvite> invitesFromListing(const QJsonValue &listing);

private:
    static DatabasePath recordPath(const QString &normalized);

    DatabaseClient &m_database;
    const Clock &m_clock;
};
