#pragma once

#include "model/archive.h"
#include "model/matched_photo.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// The words of the upload screen's progress and completion panels.
namespace CompletionText {

// "Thank you for contributing to <archives>", or "Upload Complete!" without an archive.
QString heading(const std::optional<QString> &contributedArchiveName);
// "12 duplicates skipped" (always plural); nothing for none.
std::optional<QString> skippedLine(int skipped);
// How many of the scan's full matches were sent to at least one of the keys,
// this time or before.
int sentCount(const QList<MatchedPhoto> &fullMatches, const QStringList &keys, const QSet<QString> &uploadedSet);
// "That's 3 of the 10 photos and videos we found …"; nothing when the scan
// found nothing or this upload sent nothing.
std::optional<QString> stillWaiting(int found, int sent, int uploadedCount);
// The whole per cent below the progress bar, never rounded up: "99%".
QString percent(double progress);
QString failureLine(const QString &failureText);

// A button into Google Drive: the own Drive's search, or an owned archive's folder.
struct DriveLink {
    QString text;
    std::optional<QString> folderId; // none: the search for the program's own folder
    friend bool operator==(const DriveLink &, const DriveLink &) = default;
};
// The own Drive when chosen, then each chosen archive the user owns, by id text.
// Archives the user only contributes to have no link.
QList<DriveLink> driveLinks(bool toPersonal, const QSet<QUuid> &selected, const QList<Archive> &allArchives);

inline const QString personalSearchText = QStringLiteral("Loomvale");

} // namespace CompletionText
