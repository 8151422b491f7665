#include "app/settings_text.h"

namespace SettingsText {

QString versionLine(const QString &version, const QString &build)
{
    return QStringLiteral("Version %1 (%2)")
        .arg(version.isEmpty() ? QStringLiteral("1.0") : version, build.isEmpty() ? QStringLiteral("1") : build);
}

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

} // namespace SettingsText
