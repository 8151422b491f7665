#pragma once

#include "model/archive.h"

#include <QString>

#include <optional>

// The "Archives" sheet's texts and rules: which of its parts show, what an
// archive row says, and how "Create Archive" is offered. Its section
// headings and entry labels are the Drive sheet's (`DriveSettingsText`).
namespace ArchivesListText {

inline const QString title = QStringLiteral("Archives");
inline const QString noArchivesTitle = QStringLiteral("No Archives Yet");
inline const QString noArchivesDetail =
    QStringLiteral("Archives let multiple contributors upload event photos to a shared Google Drive folder. "
                   "Create one or join with an invite code.");
inline const QString signInToCreate = QStringLiteral("Sign in to Google Drive to create archives");

// Each section shows while it has an archive; the empty card only while
// neither has one.
struct Parts {
    bool owned = false;
    bool joined = false;
    bool empty = false;
    bool operator==(const Parts &) const = default;
};
Parts parts(qsizetype ownedCount, qsizetype joinedCount);

// "No events linked", "1 event linked", "3 events linked": the count of the
// archive's events, not of its linked saved-event ids.
QString eventCountLine(qsizetype eventCount);

// What an archive row shows. Its symbol and badge follow the archive's own
// owner flag, not the section it is listed in.
struct RowLines {
    QString name;
    std::optional<QString> festival; // only a festival name that isn't empty
    QString eventCount;
    QString symbol;
    QString badge;
    bool owner = false;
    bool operator==(const RowLines &) const = default;
};
RowLines rowLines(const Archive &archive);

// Signed in, "Create Archive" (when the host can open that sheet); signed
// out, the hint in its place.
enum class CreateEntry { button, signInHint, none };
CreateEntry createEntry(bool signedIn, bool canOpenCreate);

} // namespace ArchivesListText
