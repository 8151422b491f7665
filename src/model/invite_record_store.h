#pragma once

#include "model/archive_event.h"
#include "model/archive_invite.h"
#include "model/record_edits.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// What the archive manager needs of the invite records in the realtime
// database. Both operations throw (the store's error or a transport error) on
// failure; callers only tell failure from success.
class InviteRecordStore {
public:
    virtual ~InviteRecordStore() = default;

    // Reads the record of a code (trimmed and upper-cased by the store).
    virtual QCoro::Task<ArchiveInvite> lookupInvite(QString code) = 0;

    // Merges upserted events (by identifier) and removals into the record's
    // current event list and writes it back on condition of its entity tag.
    // An edit (`RecordEdits::editsOnly`) whose event the list no longer holds
    // is dropped. An upserted event without a readable date keeps the
    // record's own date text: an unknown day is never written.
    virtual QCoro::Task<> updateEvents(QString code, RecordEdits edits) = 0;
};

// The record a code names, or the user's words for why it couldn't be read.
struct InviteLookup {
    std::optional<ArchiveInvite> invite;
    QString failure; // empty when the record was found
};

// Reads the record of a code; never throws.
QCoro::Task<InviteLookup> lookUpInvite(InviteRecordStore &store, QString code);
