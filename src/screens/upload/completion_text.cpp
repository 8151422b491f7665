/*
 * Works out the sentences and Drive links shown when an upload has finished. The functions are
 * independent and keep no state: each builds its result from its arguments, and those returning an
 * optional give nullopt when there is nothing to say, so the caller can leave that line out.
 */
#include "screens/upload/completion_text.h"

#include "kit/others_text.h"
#include "model/upload_history.h"
#include "platform/counted_text.h"
#include "send/upload_selection.h"

#include <algorithm>

namespace CompletionText {

// Counts photos, not uploads: one sent to two keys counts once. With keys A and B, a photo sent to
// both, one sent to B and one sent to neither give 2. An empty key list gives 0.
int sentCount(const QList<MatchedPhoto> &fullMatches, const QStringList &keys, const QSet<QString> &uploadedSet)
{
    return int(std::count_if(fullMatches.begin(), fullMatches.end(), [&](const MatchedPhoto &item) {
        return std::any_of(keys.begin(), keys.end(), [&](const QString &key) {
            return uploadedSet.contains(UploadHistory::uploadEntry(item, key));
        });
    }));
}

std::optional<QString> stillWaiting(int found, int sent, int uploadedCount)
{
    // uploadedCount just decides whether to speak; the numbers in the text come from sent and
    // found. With 10 found and 3 sent, 7 are still waiting.
    if (found == 0 || uploadedCount <= 0)
        return std::nullopt;
    QString text = QStringLiteral("That's ") + QString::number(sent) + QStringLiteral(" of the ")
        + countedText(found, QStringLiteral("photo or video"), QStringLiteral("photos and videos"))
        + QStringLiteral(" we found on this computer.");
    if (sent < found) {
        const int left = found - sent;
        text += u' ' + QString::number(left) + (left == 1 ? QStringLiteral(" is") : QStringLiteral(" are"))
            + QStringLiteral(" still waiting — come back any time, anything you've already uploaded stays marked.");
    } else {
        text += QStringLiteral(" Nothing left waiting.");
    }
    return text;
}

QString failureLine(const QString &failureText)
{
    return QStringLiteral("Last upload failed: ") + failureText;
}

std::optional<QString> unreadableLine(const QStringList &names)
{
    constexpr qsizetype kNamesShown = 3;
    if (names.isEmpty())
        return std::nullopt;
    // first() must not be asked for more names than there are, hence the minimum.
    QString listed = names.first(std::min(names.size(), kNamesShown)).join(QStringLiteral(", "));
    if (names.size() > kNamesShown)
        listed += QStringLiteral(" and %1 more").arg(names.size() - kNamesShown);
    // The names go in last, so a file name containing something like %1 is not taken for a
    // placeholder. The number in front counts every name, including those not listed.
    return QStringLiteral("%1 couldn't be read: %2").arg(names.size()).arg(listed);
}

std::optional<QString> identicalLine(int count)
{
    if (count < 1)
        return std::nullopt;
    return countedText(count, QStringLiteral("file"), QStringLiteral("files")) + QStringLiteral(" left out as identical");
}

QList<DriveLink> driveLinks(bool toPersonal, const QSet<QUuid> &selected, const QList<Archive> &allArchives)
{
    QList<DriveLink> links;
    if (toPersonal)
        links.append(DriveLink{QStringLiteral("Open My Drive Folder"), std::nullopt, {}});
    // A QSet has no fixed order, so the ids are sorted by their key text before they are resolved;
    // otherwise the buttons could change places between runs.
    QList<QUuid> ids = selected.values();
    std::sort(ids.begin(), ids.end(),
              [](const QUuid &a, const QUuid &b) { return UploadSelection::archiveKey(a) < UploadSelection::archiveKey(b); });
    for (const Archive &archive : UploadSelection::resolveArchives(ids, allArchives)) {
        if (archive.isOwner)
            links.append(DriveLink{QStringLiteral("Open ") + shownName(archive.name) + QStringLiteral(" in Drive"),
                                   archive.driveFolderId, shownNameToolTip(archive.name)});
    }
    return links;
}

} // namespace CompletionText

