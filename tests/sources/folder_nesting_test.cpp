/*
 * Checks how a newly added folder is reported when it lies inside or around one added before.
 * Folders are built from plain paths and compared with the earlier list, and the result names the
 * new folder and the one it overlaps, or is empty.
 */
#include "sources/folder_nesting.h"

#include <gtest/gtest.h>

namespace {
// The name is the part after the last slash. For "/" that part is empty, so the whole path stands
// in.
MacFolderSource folderAt(const char *path)
{
    MacFolderSource folder;
    folder.id = QString::fromUtf8(path);
    folder.name = folder.id.section(u'/', -1);
    if (folder.name.isEmpty())
        folder.name = folder.id;
    return folder;
}
} // namespace

TEST(FolderNesting, AFolderInsideOrAroundOneAddedBefore)
{
    using Kind = FolderNesting::Kind;
    // Order matters: "/" lies around both folders, and the first one, Photos, is named.
    const QList<MacFolderSource> earlier{folderAt("/home/ann/Photos"), folderAt("/media/ann/Card/DCIM")};
    struct Case {
        const char *added;
        std::optional<FolderNesting> nesting;
    };
    const Case cases[] = {
        {"/home/ann/Photos/2024/Trip", FolderNesting{Kind::inside, QStringLiteral("Trip"), QStringLiteral("Photos")}},
        {"/home/ann", FolderNesting{Kind::around, QStringLiteral("ann"), QStringLiteral("Photos")}},
        {"/media/ann/Card", FolderNesting{Kind::around, QStringLiteral("Card"), QStringLiteral("DCIM")}},
        {"/", FolderNesting{Kind::around, QStringLiteral("/"), QStringLiteral("Photos")}},
        {"/home/ann/Photos 2", std::nullopt},       // a name that only begins alike
        {"/home/ann/Photo", std::nullopt},
        {"/media/ann/Card/DCIM2/100", std::nullopt},
        {"/srv/pictures", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FolderNesting::of(folderAt(c.added), earlier), c.nesting) << c.added;
    // The root already ends in a slash, so a prefix made by adding another would miss it.
    EXPECT_EQ(FolderNesting::of(folderAt("/home/ann/Photos/x"), {folderAt("/")}),
              (FolderNesting{Kind::inside, QStringLiteral("x"), QStringLiteral("/")}));
}
