#pragma once

#include "sources/mac_folder_source.h"

#include <QList>
#include <QString>

// The name of the added folder or drive a file lies in: the one with the
// longest path that holds the file, compared whole path components at a
// time (so /Volumes/Shoot 2/b.jpg is not in /Volumes/Shoot). A file in none
// of them is labelled with its parent folder's name.
QString sourceLabelFor(const QString &filePath, const QList<MacFolderSource> &folders);
