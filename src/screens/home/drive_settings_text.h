#pragma once

#include "model/archive.h"

#include <QString>

#include <optional>

// The "Drive & Archives" sheet's texts and the lines of its archive rows.
namespace DriveSettingsText {

inline const QString title = QStringLiteral("Drive & Archives");
inline const QString done = QStringLiteral("Done");
inline const QString signedIn = QStringLiteral("Signed In");
inline const QString signOut = QStringLiteral("Sign Out");
inline const QString signInPrompt = QStringLiteral("Sign in to Google Drive");
inline const QString signInDetail = QStringLiteral("Upload your event media and collaborate with others");
inline const QString signInButton = QStringLiteral("Sign in with Google");
inline const QString myArchives = QStringLiteral("My Archives");
inline const QString joinedArchives = QStringLiteral("Joined Archives");
inline const QString noOwnedArchives = QStringLiteral("You haven't created any archives yet.");
inline const QString noJoinedArchives = QStringLiteral("You haven't joined any shared archives.");
inline const QString createArchive = QStringLiteral("Create Archive");
inline const QString joinArchive = QStringLiteral("Join with Invite Code");

// An archive row's lines: the name, the festival when it has one, and
// "Owner" in the owned card or "by <owner's address>" in the joined card.
// The card decides, not the archive's own owner flag.
struct ArchiveLines {
    QString name;
    std::optional<QString> festival;
    QString byline;
};
ArchiveLines archiveLines(const Archive &archive, bool ownedCard);

} // namespace DriveSettingsText
