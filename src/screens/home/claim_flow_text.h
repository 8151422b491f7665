#pragma once

#include "model/archive.h"
#include "model/archive_invite.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The claim sheet's words and rules: the folder tree a claim finds or makes
// in the owner's Drive, the owned archive it records, and how the gallery
// function's reply reads.
namespace ClaimFlowText {

inline const QString title = QStringLiteral("Claim Archive");
inline const QString settingUp = QStringLiteral("Setting up your archive…");
inline const QString connecting = QStringLiteral("Connecting your Google Drive…");
inline const QString buildingFolders = QStringLiteral("Building your archive's folders…");
inline const QString makingItYours = QStringLiteral("Making it officially yours…");
inline const QString noToken = QStringLiteral("Google sign-in is needed to claim — please try again.");
inline const QString noEmail = QStringLiteral("No signed-in Google account found.");
inline const QString driveRefused = QStringLiteral("The Drive permission didn't complete — click Try again.");
inline const QString failedHeading = QStringLiteral("That didn't go through");
inline const QString tryAgain = QStringLiteral("Try again");
inline const QString copyCode = QStringLiteral("Copy Code");
inline const QString galleryOptIn = QStringLiteral("Create a mirrored gallery in my Google Photos");
inline const QString galleryDetail = QStringLiteral("One more permission, and every delivered photo also lands in a "
                                                    "gallery in your Google Photos — automatically and chronologically.");
// A gallery that couldn't be set up keeps the sheet open and says so; the
// archive itself is claimed either way.
inline const QString galleryFailed = QStringLiteral("The Google Photos gallery couldn't be set up. Tick the box to try "
                                                    "again, or click Done to finish without it.");
inline const QString done = QStringLiteral("Done");
inline const QString cancel = QStringLiteral("Cancel");

QString yoursHeading(const QString &archiveName);
QString livesInDrive(const QString &archiveName);

// Where the archive folder goes: "Loomvale", the festival (when named), the
// archive. A failure on this path stops the claim.
QStringList archiveFolderPath(const ArchiveInvite &invite);
// The archive folder's sub-folders, each after its parent; a failure here is
// dropped, and a missing parent skips its children.
struct SubFolder {
    QString name;
    std::optional<QString> parent; // nothing: directly in the archive folder
};
QList<SubFolder> archiveSubFolders();

// The owned archive a claim records. `existing` is the archive an earlier
// claim of the same code or folder recorded, which is updated in place
// rather than listed twice.
Archive claimedArchive(const ArchiveInvite &invite, const QString &ownerEmail, const QString &folderId,
                       const std::optional<Archive> &existing);
// The earlier claim of this invite among the owned archives: same code, or
// same Drive folder.
std::optional<Archive> earlierClaim(const QList<Archive> &owned, const QString &code, const QString &folderId);

// The gallery function succeeded: a 2xx reply whose body is a JSON object
// with "ok" the boolean true.
bool galleryEnabled(int status, const QByteArray &body);

} // namespace ClaimFlowText
