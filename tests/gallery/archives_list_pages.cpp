// Gallery pages of the "Archives" sheet: signed in with owned and joined
// archives (a festival line, one and several events, none, a long name),
// signed in with no archive at all, and signed out, where the hint stands in
// for "Create Archive". The sheet reads only what this computer holds, so it
// has no loading or failed state.
#include "gallery_registry.h"
#include "gallery_root.h"

#include "kit/lv_sheet_frame.h"
#include "model/archive_manager.h"
#include "screens/home/archives_list_view.h"

namespace {

// The create and join sheets are offered, so their buttons show.
QWidget *archivesListOf(std::shared_ptr<GalleryRoot> root)
{
    HomeSheetFactories sheets;
    for (HomeSheet sheet : {HomeSheet::CreateArchive, HomeSheet::JoinArchive})
        sheets[sheet] = [](QWidget *, const HomeSheetRequest &) -> LVSheetFrame * { return nullptr; };
    LVAppRoot &r = *root->root;
    return holding(root, new ArchivesListView({.auth = r.auth(), .archives = r.archives(), .sheets = sheets}));
}

std::shared_ptr<GalleryRoot> rootWithArchives(bool signedIn)
{
    auto root = std::make_shared<GalleryRoot>(signedIn);
    Archive summer = GalleryRoot::archive(QStringLiteral("Demo Summer Series"), 12, true);
    summer.festivalName = QStringLiteral("Demo Festival");
    Archive single = GalleryRoot::archive(QStringLiteral("Prospect Hall Residency"), 1, true);
    Archive fresh = GalleryRoot::archive(QStringLiteral("Autumn Sessions"), 0, true);
    Archive harbour = GalleryRoot::archive(QStringLiteral("Harbour Lights Weekend"), 3, false);
    harbour.festivalName = QStringLiteral("Harbour Lights");
    Archive longName = GalleryRoot::archive(
        QStringLiteral("The Northwind Farewell Tour — Every Night of the Last Leg, Recorded by the Fans"), 48, false);
    root->root->archives().setMyArchives({summer, single, fresh});
    root->root->archives().setJoinedArchives({harbour, longName});
    return root;
}

const GalleryPage full("home/archives-list", LVSheetFrame::minimumSheetSize,
                       [] { return archivesListOf(rootWithArchives(true)); });

const GalleryPage fullLarge("home/archives-list-large", LVSheetFrame::idealSheetSize,
                            [] { return archivesListOf(rootWithArchives(true)); });

const GalleryPage empty("home/archives-list-empty", LVSheetFrame::minimumSheetSize, [] {
    auto root = std::make_shared<GalleryRoot>(true);
    root->root->archives().clearAll();
    return archivesListOf(root);
});

const GalleryPage signedOut("home/archives-list-signed-out", LVSheetFrame::minimumSheetSize,
                            [] { return archivesListOf(rootWithArchives(false)); });

} // namespace
