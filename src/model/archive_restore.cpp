#include "model/archive_restore.h"

#include <QHash>
#include <QSet>

Archive archiveFromInvite(const ArchiveInvite &invite, bool isOwner)
{
    Archive archive;
    archive.id = QUuid::createUuid();
    archive.name = invite.archiveName;
    archive.ownerEmail = invite.ownerEmail;
    archive.driveFolderId = invite.driveFolderId;
    archive.contributorPermission = invite.contributorPermission;
    archive.festivalName = invite.festivalName;
    archive.archiveEvents = invite.archiveEvents;
    archive.category = invite.category;
    archive.privateUploads = invite.privateUploads;
    archive.isOwner = isOwner;
    archive.inviteCode = invite.code;
    return archive;
}

Archive joinedArchiveFromContribution(const ContributionRecord &record)
{
    Archive archive;
    archive.id = record.id;
    archive.name = record.archiveName;
    archive.ownerEmail = record.ownerEmail;
    archive.driveFolderId = record.driveFolderId;
    archive.festivalName = record.festivalName;
    archive.archiveEvents = record.archiveEvents;
    archive.excludedEventIds = record.excludedEventIds;
    archive.inviteCode = record.inviteCode;
    archive.isOwner = false;
    archive.contributorPermission = ContributorPermission::uploadOnly;
    archive.eventIds = eventIdsOf(record.archiveEvents);
    return archive;
}

QList<QUuid> eventIdsOf(const QList<ArchiveEvent> &events)
{
    QList<QUuid> ids;
    ids.reserve(events.size());
    for (const ArchiveEvent &event : events)
        ids.append(event.id);
    return ids;
}

QList<Archive> ownedArchivesToRestore(const QList<Archive> &owned, const QList<ArchiveInvite> &invites,
                                      const QString &email)
{
    QSet<QString> knownFolders;
    for (const Archive &archive : owned)
        knownFolders.insert(archive.driveFolderId);
    const QString ownerEmail = email.toLower();
    QList<Archive> restored;
    for (const ArchiveInvite &invite : invites) {
        if (invite.ownerEmail.toLower() != ownerEmail || invite.status == QStringLiteral("retired")
            || invite.driveFolderId.isEmpty() || knownFolders.contains(invite.driveFolderId))
            continue;
        Archive archive = archiveFromInvite(invite, true);
        archive.eventIds = eventIdsOf(invite.archiveEvents);
        knownFolders.insert(archive.driveFolderId);
        restored.append(std::move(archive));
    }
    return restored;
}

int fillGapsFromInvites(QList<Archive> &archives, const QList<ArchiveInvite> &invites)
{
    QHash<QString, const ArchiveInvite *> byCode;
    for (const ArchiveInvite &invite : invites)
        byCode.insert(invite.code.toUpper(), &invite);

    int changed = 0;
    for (Archive &archive : archives) {
        if (!archive.inviteCode)
            continue;
        const ArchiveInvite *invite = byCode.value(archive.inviteCode->toUpper());
        if (!invite)
            continue;
        bool touched = false;
        if (invite->privateUploads == true && archive.privateUploads != true) {
            archive.privateUploads = true;
            touched = true;
        }
        if (!archive.category && invite->category) {
            archive.category = invite->category;
            touched = true;
        }
        if (archive.driveFolderId.isEmpty() && !invite->driveFolderId.isEmpty()) {
            archive.driveFolderId = invite->driveFolderId;
            touched = true;
        }
        if (touched)
            ++changed;
    }
    return changed;
}
