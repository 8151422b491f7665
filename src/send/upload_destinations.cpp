/*
 * Turns the archives chosen for an upload into the destinations that UploadManager sends to. The
 * destination list and the event map both take their keys from UploadSelection::archiveKey, so an
 * event's key in the map can be matched with the key of a destination in the list.
 */
#include "send/upload_destinations.h"

#include "send/upload_selection.h"

namespace UploadDestinations {

UploadManager::Destination forArchive(const Archive &archive)
{
    UploadManager::Destination destination;
    destination.key = UploadSelection::archiveKey(archive.id);
    destination.archiveFolderId = archive.driveFolderId;
    destination.label = archive.name;
    destination.isOwner = archive.isOwner;
    destination.ownerEmail = archive.ownerEmail;
    destination.inviteCode = archive.inviteCode;
    // An archive that carries no value for this setting counts as not private.
    destination.privateUploads = archive.privateUploads.value_or(false);
    destination.category = archive.category;
    return destination;
}

QList<UploadManager::Destination> build(bool toPersonal, const QList<Archive> &archives)
{
    QList<UploadManager::Destination> destinations;
    if (toPersonal)
        destinations.append(UploadManager::Destination::personal());
    for (const Archive &archive : archives)
        destinations.append(forArchive(archive));
    return destinations;
}

UploadManager::ArchiveKeyForEvent eventArchiveKeys(const MultiRacePlan &plan)
{
    UploadManager::ArchiveKeyForEvent keys;
    for (auto it = plan.archiveForEvent.cbegin(); it != plan.archiveForEvent.cend(); ++it)
        keys.insert(it.key(), UploadSelection::archiveKey(it.value()));
    return keys;
}

} // namespace UploadDestinations
