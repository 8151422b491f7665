#pragma once

#include "model/archive_invite.h"
#include "model/archive.h"
#include "model/contribution_record.h"

#include <QList>
#include <QString>
#include <QUuid>

// Local archives rebuilt from, or completed by, the archives' invite records,
// as when the user signs in on another computer.

// A new local archive for an invite the user joined or owns.
Archive archiveFromInvite(const ArchiveInvite &invite, bool isOwner);

// A joined archive rebuilt from the user's cloud record of a contribution; it
// keeps the record's identifier and may only upload.
Archive joinedArchiveFromContribution(const ContributionRecord &record);

QList<QUuid> eventIdsOf(const QList<ArchiveEvent> &events);

// The archives to add for the records the user owns (e-mail without regard
// to case) that are not retired and name a Drive folder no archive in `owned`,
// nor an earlier record, has; in record order.
QList<Archive> ownedArchivesToRestore(const QList<Archive> &owned, const QList<ArchiveInvite> &invites,
                                      const QString &email);

// Fills the gaps each archive's record (same invite code, any case) can fill:
// private uploads turned on, a missing category, a missing Drive folder. How
// many archives changed.
int fillGapsFromInvites(QList<Archive> &archives, const QList<ArchiveInvite> &invites);
