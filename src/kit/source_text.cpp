/*
 * Turns the state of search places into short display lines. The functions keep no state: counts
 * get their wording from countedText with the caller's locale.
 */
#include "kit/source_text.h"
#include "platform/counted_text.h"

#include <QStringList>

namespace SourceText {

QString folderSubtitle(const MacFolderSource &folder, const QLocale &locale)
{
    if (!folder.connected)
        return QStringLiteral("Not connected");
    QString text = folder.isDrive ? QStringLiteral("External drive") : QStringLiteral("Folder");
    // Tests whether a count is present, not its value, so a known count of zero still gets its
    // part.
    if (folder.fileCount)
        text += QStringLiteral(" · ")
            + countedText(*folder.fileCount, QStringLiteral("file"), QStringLiteral("files"), locale);
    return text;
}

QString libraryCount(qsizetype count, const QLocale &locale)
{
    return countedText(count, QStringLiteral("photo or video"), QStringLiteral("photos and videos"), locale);
}

QString nestingNote(const QList<FolderNesting> &nestings)
{
    QStringList lines;
    for (const FolderNesting &nesting : nestings) {
        // Both names go into one arg() call, so a folder name that itself contains "%2" is not
        // filled in again.
        const QString how = nesting.kind == FolderNesting::Kind::inside ? QStringLiteral("“%1” is inside “%2”")
                                                                        : QStringLiteral("“%1” holds “%2”");
        lines.append(how.arg(nesting.folder, nesting.other)
                     + QStringLiteral(", which is already added. Pictures in both are found once."));
    }
    return lines.join(u'\n');
}

} // namespace SourceText
