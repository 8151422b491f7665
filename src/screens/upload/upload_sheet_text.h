#pragma once

#include "send/upload_manager.h"

#include <QString>

#include <optional>

// What the upload status sheet shows, read from the manager in one go, and
// the small rules that turn it into lines and rows.
struct UploadSheetState {
    UploadManager::Phase phase;
    double progress = 0;
    QString status;
    int skippedCount = 0;
    QList<UploadManager::Destination> destinations;
    QList<UploadManager::ThankYouNote> notes;
    QString uploadedSummary;
    std::optional<QString> contributedArchiveName;
    std::optional<QString> ownArchiveName;

    static UploadSheetState of(const UploadManager &manager);
};

namespace UploadSheetText {
// The progress as a whole percentage, cut toward zero: 0.999 gives "99%".
QString percent(double progress);
// "Thank you for contributing to <name>" for archives of other people; for
// the user's own archives "Added to <name>"; "Upload Complete!" without any.
QString completeTitle(const std::optional<QString> &contributedArchive, const std::optional<QString> &ownArchive);
QString uploadedLine(const QString &summary); // "<summary> uploaded"
// "<n> duplicates skipped", only when some were.
std::optional<QString> duplicatesLine(int skippedCount);

// One row per destination: a link to the user's own Drive, a link to an
// archive the user owns, or the plain name of an archive the user joined.
struct DestinationRow {
    enum class Kind { myDrive, ownedArchive, joinedArchive };
    Kind kind = Kind::myDrive;
    QString text;
    QString folderId; // the archive's folder, for an owned archive
    QString toolTip;  // the archive's whole name where the text cut it
    friend bool operator==(const DestinationRow &, const DestinationRow &) = default;
};
DestinationRow destinationRow(const UploadManager::Destination &destination);
// What "Open My Drive Folder" searches for: the top folder of own-Drive uploads.
inline const QString myDriveSearch = QStringLiteral("Loomvale");

QString noteHeading(const QString &heading); // "A NOTE FROM THE <heading>"
// "— <archive>" under each note, only when there are two or more.
std::optional<QString> noteSignature(const UploadManager::ThankYouNote &note, qsizetype noteCount);
} // namespace UploadSheetText

// Who wrote an archive's thank-you note, by the archive's category:
// "HOST" for a wedding, "TEAM" for sports, "ORGANIZER" for anything generic,
// "ARTIST" for music, any other category or none.
QString thankYouHeading(const std::optional<QString> &category);

// The uploaded counts in words: "3 photos and 1 video", "2 videos", or, when
// neither kind was counted, "<count> files".
QString uploadedSummaryText(int count, int photos, int videos);
