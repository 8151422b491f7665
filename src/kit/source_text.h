#pragma once

#include "sources/folder_nesting.h"
#include "sources/mac_folder_source.h"

#include <QLocale>
#include <QString>

// The lines under a place to search, shown alike on the settings page and on
// an archive's search screen.
namespace SourceText {
// "External drive · 3,210 files", "Folder", or "Not connected".
QString folderSubtitle(const MacFolderSource &folder, const QLocale &locale = QLocale());
// "12,408 photos and videos"
QString libraryCount(qsizetype count, const QLocale &locale = QLocale());
// "“Trip” is inside “Photos”, which is already added. …": why a folder just
// added overlaps one added before, one line each.
QString nestingNote(const QList<FolderNesting> &nestings);
} // namespace SourceText
