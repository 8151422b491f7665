#pragma once

#include "sources/mac_folder_source.h"

#include <QLocale>
#include <QString>

#include <optional>

// The texts of the settings page that depend on state.
namespace SettingsText {
// "Version 2.3 (41)"; an empty version reads 1.0 and an empty build 1.
QString versionLine(const QString &version, const QString &build);
// "External drive · 3,210 files", "Folder", or "Not connected".
QString folderSubtitle(const MacFolderSource &folder, const QLocale &locale = QLocale());
// "12,408 photos and videos"
QString libraryCount(qsizetype count, const QLocale &locale = QLocale());
} // namespace SettingsText
