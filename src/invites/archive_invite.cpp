/*
 * Turns a decoded invite record into the archive form used by the rest of the program, copying its
 * fields and converting the nested events one by one through EventPayload::asArchiveEvent.
 */
#include "invites/archive_invite.h"

ArchiveInvite ArchiveInvite::fromPayload(const InvitePayload &payload)
{
    ArchiveInvite invite;
    invite.code = payload.code;
    invite.archiveName = payload.archiveName;
    invite.ownerEmail = payload.ownerEmail;
    invite.driveFolderId = payload.driveFolderId;
    // Only the exact canAddEvents text grants that right. Any other text, including one this
    // program doesn't know, falls back to uploadOnly, the narrower permission.
    invite.contributorPermission = payload.contributorPermission == contributorPermissionText(ContributorPermission::canAddEvents)
        ? ContributorPermission::canAddEvents
        : ContributorPermission::uploadOnly;
    invite.festivalName = payload.festivalName;
    invite.archiveEvents.reserve(payload.events.size());
    for (const EventPayload &event : payload.events)
        invite.archiveEvents.append(event.asArchiveEvent());
    invite.category = payload.category;
    invite.status = payload.status;
    invite.submissionsPaused = payload.submissionsPaused;
    invite.provisioned = payload.provisioned;
    invite.privateUploads = payload.privateUploads;
    invite.thankYouMessage = payload.thankYouMessage;
    return invite;
}
