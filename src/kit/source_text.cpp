#include "kit/source_text.h"

namespace SourceText {

QString folderSubtitle(const MacFolderSource &folder, const QLocale &locale)
{
    if (!folder.connected)
        return QStringLiteral("Not connected");
    QString text = folder.isDrive ? QStringLiteral("External drive") : QStringLiteral("Folder");
    if (folder.fileCount)
        text += QStringLiteral(" · ") + locale.toString(*folder.fileCount) + QStringLiteral(" files");
    return text;
}

QString libraryCount(qsizetype count, const QLocale &locale)
{
    return locale.toString(count) + QStringLiteral(" photos and videos");
}

} // namespace SourceText
