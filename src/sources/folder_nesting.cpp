#include "sources/folder_nesting.h"

namespace {
// Whether `path` lies below `folder`; paths are clean (no trailing "/" but
// for the root itself).
bool isBelow(const QString &path, const QString &folder)
{
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.size() > prefix.size() && path.startsWith(prefix);
}
} // namespace

std::optional<FolderNesting> FolderNesting::of(const MacFolderSource &added, const QList<MacFolderSource> &earlier)
{
    for (const MacFolderSource &other : earlier) {
        if (isBelow(added.id, other.id))
            return FolderNesting{Kind::inside, added.name, other.name};
        if (isBelow(other.id, added.id))
            return FolderNesting{Kind::around, added.name, other.name};
    }
    return std::nullopt;
}
