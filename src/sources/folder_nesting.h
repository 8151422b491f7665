#pragma once

#include "sources/mac_folder_source.h"

#include <QList>
#include <QString>

#include <optional>

// How a folder being added lies against one added before: inside it or
// around it. Files under both are reached through each; the search counts
// each file once, and the user is told why the two overlap.
struct FolderNesting {
    enum class Kind { inside, around };
    Kind kind = Kind::inside;
    QString folder; // the name of the folder being added
    QString other;  // the name of the folder added before

    // The first of `earlier` that `added` lies inside or around, by their
    // paths (ids); none when it lies apart from all of them. A folder with
    // the same path as one of them is never added, so it is not judged here.
    static std::optional<FolderNesting> of(const MacFolderSource &added, const QList<MacFolderSource> &earlier);

    friend bool operator==(const FolderNesting &, const FolderNesting &) = default;
};
