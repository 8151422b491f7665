#pragma once

#include "model/archive.h"
#include "model/matched_photo.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// What the upload screen's completion panel and form work out beyond the
// status sheet's words (UploadSheetText): what is still waiting, the Drive
// links of the screen's own choices and the failure line.
namespace CompletionText {

// How many of the scan's full matches were sent to at least one of the keys,
// this time or before.
int sentCount(const QList<MatchedPhoto> &fullMatches, const QStringList &keys, const QSet<QString> &uploadedSet);
// "That's 3 of the 10 photos and videos we found …"; nothing when the scan
// found nothing or this upload sent nothing.
std::optional<QString> stillWaiting(int found, int sent, int uploadedCount);
QString failureLine(const QString &failureText);
// "1 couldn't be read: cut.heic"; the first three names, then "and 2 more";
// nothing when every file could be read.
std::optional<QString> unreadableLine(const QStringList &names);
// "2 files left out as identical": chosen files whose bytes an earlier one
// already had; nothing when there were none.
std::optional<QString> identicalLine(int count);

// A button into Google Drive: the own Drive's search, or an owned archive's folder.
struct DriveLink {
    QString text;
    std::optional<QString> folderId; // none: the search for the program's own folder
    QString toolTip;                 // the archive's whole name where the text cut it
    friend bool operator==(const DriveLink &, const DriveLink &) = default;
};
// The own Drive when chosen, then each chosen archive the user owns, by id text.
// Archives the user only contributes to have no link.
QList<DriveLink> driveLinks(bool toPersonal, const QSet<QUuid> &selected, const QList<Archive> &allArchives);

} // namespace CompletionText
