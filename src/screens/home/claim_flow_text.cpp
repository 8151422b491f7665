/*
 * Holds the claim's texts and the rules that need no service: which folders to find or make, how
 * the invite becomes an archive, which stored archive is the same claim, and when the gallery
 * reply counts as success. `ClaimFlowController` calls these between its network steps.
 */
#include "screens/home/claim_flow_text.h"

#include "google/upload_names.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace ClaimFlowText {

QString yoursHeading(const QString &archiveName)
{
    return archiveName + QStringLiteral(" is yours!");
}

QString livesInDrive(const QString &archiveName)
{
    return archiveName
           + QStringLiteral(" now lives in your own Google Drive. Share the invite code and let the photos and videos "
                            "start flowing in!");
}

QStringList archiveFolderPath(const ArchiveInvite &invite)
{
    QStringList path{UploadNames::kRootFolderName};
    // With a festival the path has three folders: root, festival, archive. A missing or empty
    // festival name leaves two, with the archive right under the root.
    if (invite.festivalName && !invite.festivalName->isEmpty())
        path << *invite.festivalName;
    path << invite.archiveName;
    return path;
}

QList<SubFolder> archiveSubFolders()
{
    const QString pro = QStringLiteral("_Pro Content");
    // A parent has to come before its children, because `makeSubFolders` goes through the list
    // once and skips a folder whose parent it hasn't made yet.
    return {
        {pro, std::nullopt},
        {QStringLiteral("Pro Shots"), pro},
        {QStringLiteral("Board Audio"), pro},
        {QStringLiteral("_Long Form"), std::nullopt},
    };
}

Archive claimedArchive(const ArchiveInvite &invite, const QString &ownerEmail, const QString &folderId,
                       const std::optional<Archive> &existing)
{
    // An earlier claim keeps its id and the fields not set below; the rest is overwritten from the
    // invite. Only a new archive gets a fresh id.
    Archive archive = existing.value_or(Archive{});
    if (!existing)
        archive.id = QUuid::createUuid();
    archive.name = invite.archiveName;
    archive.ownerEmail = ownerEmail;
    archive.driveFolderId = folderId;
    archive.isOwner = true;
    archive.contributorPermission = invite.contributorPermission;
    archive.festivalName = invite.festivalName;
    archive.inviteCode = invite.code;
    archive.archiveEvents = invite.archiveEvents;
    archive.category = invite.category;
    archive.privateUploads = true;
    return archive;
}

std::optional<Archive> earlierClaim(const QList<Archive> &owned, const QString &code, const QString &folderId)
{
    // Either the code, compared without regard to case, or the folder is enough, and the first
    // match in list order wins. Empty values are left out, or two archives that both lack a code
    // would count as the same claim.
    for (const Archive &archive : owned)
        if ((!code.isEmpty() && archive.upperInviteCode() == code.toUpper())
            || (!folderId.isEmpty() && archive.driveFolderId == folderId))
            return archive;
    return std::nullopt;
}

bool galleryEnabled(int status, const QByteArray &body)
{
    if (status < 200 || status > 299)
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue ok = document.object().value(QStringLiteral("ok"));
    // Only a JSON boolean counts: {"ok": true} passes, while {"ok": "true"}, {"ok": 1} and a body
    // that isn't a JSON object give false, even with status 200.
    return document.isObject() && ok.isBool() && ok.toBool();
}

} // namespace ClaimFlowText
