/*
 * Reads the upload manager into a plain snapshot and words the lines and destination rows shown
 * from it. Taking the values together lets the display work from one state without asking the
 * manager again. The text functions depend only on their arguments, and those returning an
 * optional leave it empty when their line should not appear.
 */
#include "screens/upload/upload_sheet_text.h"

#include "kit/others_text.h"
#include "platform/counted_text.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

UploadSheetState UploadSheetState::of(const UploadManager &manager)
{
    UploadSheetState state;
    state.phase = manager.phase();
    state.progress = manager.progress();
    state.status = manager.status();
    state.skippedCount = manager.skippedCount();
    state.destinations = manager.destinations();
    state.notes = manager.thankYouNotes();
    // The three counts are folded into one phrase here, so the snapshot carries the finished words
    // and not the numbers.
    state.uploadedSummary = uploadedSummaryText(manager.uploadedCount(), manager.uploadedPhotos(), manager.uploadedVideos());
    state.contributedArchiveName = manager.contributedArchiveName();
    state.ownArchiveName = manager.ownArchiveName();
    return state;
}

namespace UploadSheetText {

QString percent(double progress)
{
    // Clamped before scaling, so -0.2 gives "0%" and 1.3 gives "100%". Cutting instead of rounding
    // holds back "100%" until progress really reaches 1.
    const double whole = std::trunc(std::clamp(progress, 0.0, 1.0) * 100);
    return QString::number(int(whole)) + u'%';
}

QString completeTitle(const std::optional<QString> &contributedArchive, const std::optional<QString> &ownArchive)
{
    // A contribution to someone else's archive takes precedence when both names are set.
    if (contributedArchive)
        return QStringLiteral("Thank you for contributing to ") + shownName(*contributedArchive);
    if (ownArchive)
        return QStringLiteral("Added to ") + shownName(*ownArchive);
    return QStringLiteral("Upload Complete!");
}

QString uploadedLine(const QString &summary)
{
    return summary + QStringLiteral(" uploaded");
}

std::optional<QString> duplicatesLine(int skippedCount)
{
    if (skippedCount < 1)
        return std::nullopt;
    return countedText(skippedCount, QStringLiteral("duplicate"), QStringLiteral("duplicates"))
        + QStringLiteral(" skipped");
}

DestinationRow destinationRow(const UploadManager::Destination &destination)
{
    // A missing folder id marks the user's own Drive. This test must stay first, because the owned
    // archive's row below dereferences the id.
    if (!destination.archiveFolderId)
        return {DestinationRow::Kind::myDrive, QStringLiteral("Open My Drive Folder"), {}, {}};
    if (destination.isOwner)
        return {DestinationRow::Kind::ownedArchive, QStringLiteral("Open ") + shownName(destination.label) + QStringLiteral(" in Drive"),
                *destination.archiveFolderId, shownNameToolTip(destination.label)};
    // The folder id stays empty even though the destination has one, since a joined archive is
    // shown as a name and not as a link.
    return {DestinationRow::Kind::joinedArchive, QStringLiteral("\u2192 ") + shownName(destination.label), {},
            shownNameToolTip(destination.label)};
}

QString noteHeading(const QString &heading)
{
    return QStringLiteral("A NOTE FROM THE ") + heading;
}

std::optional<QString> noteSignature(const UploadManager::ThankYouNote &note, qsizetype noteCount)
{
    // With a single note there is no doubt which archive it came from, so it goes unsigned.
    if (noteCount < 2)
        return std::nullopt;
    return QStringLiteral("\u2014 ") + shownName(note.archiveLabel);
}

} // namespace UploadSheetText

QString thankYouHeading(const std::optional<QString> &category)
{
    // An empty optional equals none of these strings, so a missing category falls through to the
    // last line. The match is exact, including case.
    if (category == QStringLiteral("wedding"))
        return QStringLiteral("HOST");
    if (category == QStringLiteral("sports"))
        return QStringLiteral("TEAM");
    if (category == QStringLiteral("generic"))
        return QStringLiteral("ORGANIZER");
    return QStringLiteral("ARTIST");
}

QString uploadedSummaryText(int count, int photos, int videos)
{
    QStringList parts;
    if (photos > 0)
        parts.append(countedText(photos, QStringLiteral("photo"), QStringLiteral("photos")));
    if (videos > 0)
        parts.append(countedText(videos, QStringLiteral("video"), QStringLiteral("videos")));
    // The total matters only when both kinds are zero: 5 with no photos or videos gives "5 files",
    // but 5 with 3 photos gives just "3 photos".
    if (parts.isEmpty())
        return countedText(count, QStringLiteral("file"), QStringLiteral("files"));
    return parts.join(QStringLiteral(" and "));
}
