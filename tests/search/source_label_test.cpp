/*
 * Checks the label that tells where a file came from: the name of the deepest added folder that
 * holds it, or else the name of its parent directory.
 */
#include "search/source_label.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {
MacFolderSource folder(const char *path, const char *name)
{
    MacFolderSource source;
    source.url = QUrl::fromLocalFile(QString::fromUtf8(path));
    source.name = QString::fromUtf8(name);
    return source;
}
} // namespace

TEST(SourceLabel, TheDeepestAddedFolderHoldingTheFileWholeComponentsOnly)
{
    const QList<MacFolderSource> shootFirst{folder("/Volumes/Shoot", "Shoot"), folder("/Volumes/Shoot 2", "Shoot 2")};
    // The deepest folder sits in the middle, so taking either the first or the last match would
    // mislabel the file in Trips.
    const QList<MacFolderSource> nested{folder("/home/ana/Pictures", "Pictures"),
                                        folder("/home/ana/Pictures/Trips", "Trips"), folder("/", "Computer")};
    struct Case {
        const char *file;
        // Rows with a braced list bind this reference to a temporary, which lives as long as the
        // array because Case is an aggregate. Giving Case a constructor would end that.
        const QList<MacFolderSource> &folders;
        const char *label;
    };
    const Case cases[] = {
        {"/Volumes/Shoot/a.jpg", shootFirst, "Shoot"},
        {"/Volumes/Shoot 2/b.jpg", shootFirst, "Shoot 2"},
        {"/Volumes/Shoot 2/b.jpg", {folder("/Volumes/Shoot", "Shoot")}, "Shoot 2"}, // not added: its parent's name
        {"/Volumes/Shooting/c.jpg", shootFirst, "Shooting"},
        {"/home/ana/Pictures/Trips/d.jpg", nested, "Trips"},
        {"/home/ana/Pictures/e.jpg", nested, "Pictures"},
        {"/srv/f.jpg", nested, "Computer"},
        {"/Volumes/Shoot/day 1/g.jpg", {folder("/Volumes/Shoot/", "Shoot")}, "Shoot"}, // added with a trailing slash
        {"/tmp/h.jpg", {}, "tmp"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sourceLabelFor(QString::fromUtf8(c.file), c.folders), QString::fromUtf8(c.label)) << c.file;
}
