/*
 * Tests each folder's cleaned path as a prefix of the file's path and keeps the longest that holds
 * it.
 */
#include "search/source_label.h"

#include <QDir>
#include <QFileInfo>

namespace {
bool holds(const QString &root, const QString &filePath)
{
    if (root.isEmpty())
        return false;
    // The root already ends in its slash, so the test below would look at the "a" of "/a.jpg" and
    // refuse it.
    if (root == u"/")
        return filePath.startsWith(u'/');
    // The size test keeps the index in range when the file path equals the root.
    return filePath.startsWith(root) && filePath.size() > root.size() && filePath[root.size()] == u'/';
}
} // namespace

QString sourceLabelFor(const QString &filePath, const QList<MacFolderSource> &folders)
{
    const MacFolderSource *best = nullptr;
    qsizetype bestLength = -1;
    for (const MacFolderSource &folder : folders) {
        const QString root = QDir::cleanPath(folder.url.toLocalFile());
        if (root.size() > bestLength && holds(root, filePath)) {
            best = &folder;
            bestLength = root.size();
        }
    }
    if (best)
        return best->name;
    return QFileInfo(filePath).dir().dirName();
}
