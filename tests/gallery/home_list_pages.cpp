// Gallery pages of the home page's archive list: the archives card open with
// its rows' Drive file counts known (and "See all" from three archives on),
// still loading and unknown after a failed count, folded away, and the
// contributor page of a user who has only joined archives.
#include "canned_server.h"
#include "gallery_registry.h"
#include "gallery_root.h"

#include "app/app_root.h"
#include "app/mac_shell.h"
#include "model/archive_manager.h"
#include "screens/home/home_controller.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace {

// Every folder holds two photos, a video and a note.
const QByteArray kFolderListing = R"({"files": [
  {"id": "p1", "name": "a.jpg", "mimeType": "image/jpeg"},
  {"id": "p2", "name": "b.heic", "mimeType": "image/heic"},
  {"id": "v1", "name": "c.mp4", "mimeType": "video/mp4"},
  {"id": "n1", "name": "notes.txt", "mimeType": "text/plain"}]})";

// A signed-in root whose Drive requests go to its own local server. The server is declared first
// because the root is given its address, and it is destroyed last, after everything that might
// still call it.
struct CountedHome {
    CannedServer drive;
    std::shared_ptr<GalleryRoot> root;

    // The listing is the answer to every folder request; without a value the server never answers,
    // which keeps the counts loading.
    explicit CountedHome(std::optional<QByteArray> listing)
        : drive(std::move(listing))
        , root(std::make_shared<GalleryRoot>(true, QStringList(), ScanSetup{}, QUrl(), drive.url()))
    {
        LVAppRoot &r = *root->root;
        r.home().sessionRestored();
        r.drive().markSignedIn(QStringLiteral("gallery-token"), QStringLiteral("demo@loomvale.test"));
    }

    // The home pane drawn until the rows in view have asked for their counts
    // and the answers are in; with a server that never answers, until they
    // are loading.
    QWidget *page(std::shared_ptr<CountedHome> self, DriveCount::State shown)
    {
        // The object passes itself in as a shared pointer, so that the shell can keep the server
        // alive as well as the root.
        auto *shell = new MacShell(root->root->shellServices());
        shell->setPane(MacPane::Home);
        shell->setAttribute(Qt::WA_DontShowOnScreen);
        shell->resize(1380, 900);
        shell->show();
        const DriveFileCounts &counts = root->root->home().fileCounts();
        const QList<Archive> archives = root->root->archives().allArchives();
        // Rows out of view never ask for a count, so notAsked is accepted for any archive. At
        // least one must have reached the wanted state, though, or the wait would end at once with
        // nothing asked. A failed count also passes while waiting for counted ones, so one failure
        // doesn't use up the whole time.
        const auto settled = [&] {
            return std::all_of(archives.begin(), archives.end(), [&](const Archive &archive) {
                const DriveCount::State state = counts.count(archive.driveFolderId).state;
                return state == DriveCount::State::notAsked || state == shown
                       || (shown == DriveCount::State::counted && state == DriveCount::State::failed);
            }) && std::any_of(archives.begin(), archives.end(), [&](const Archive &archive) {
                return counts.count(archive.driveFolderId).state == shown;
            });
        };
        QDeadlineTimer bound(std::chrono::seconds(5));
        while (!settled() && !bound.hasExpired()) {
            QCoreApplication::sendPostedEvents();
            // Drawing is what makes the rows in view ask for their counts, so the loop draws again
            // on each turn until the answers are in or five seconds have passed.
            shell->grab();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        QObject::connect(shell, &QObject::destroyed, [self] {});
        return holding(root, shell);
    }
};

Archive withFolder(Archive archive, const QString &folderId)
{
    archive.driveFolderId = folderId;
    return archive;
}

// The names list has two entries, so `owned` may be at most 2. The first archive gets two events
// and the second one; with the joined archive, two owned make three rows.
std::shared_ptr<CountedHome> homeWithArchives(std::optional<QByteArray> listing, int owned)
{
    auto home = std::make_shared<CountedHome>(std::move(listing));
    ArchiveManager &archives = home->root->root->archives();
    QList<Archive> mine;
    const QStringList names{QStringLiteral("Demo Summer Series"), QStringLiteral("Riverside Sessions")};
    for (int i = 0; i < owned; ++i)
        mine << withFolder(GalleryRoot::archive(names.at(i), 2 - i, true), QStringLiteral("folderOwned%1").arg(i));
    archives.setMyArchives(mine);
    archives.setJoinedArchives(
        {withFolder(GalleryRoot::archive(QStringLiteral("Harbour Lights Weekend"), 1, false), QStringLiteral("folderJoined"))});
    return home;
}

const GalleryPage counted("home/archives-counted", QSize(1380, 900), [] {
    auto home = homeWithArchives(kFolderListing, 2);
    return home->page(home, DriveCount::State::counted);
});

const GalleryPage loading("home/archives-count-loading", QSize(1380, 900), [] {
    auto home = homeWithArchives(std::nullopt, 1);
    return home->page(home, DriveCount::State::counting);
});

// The body isn't JSON, so the request is answered but can't be read as a listing, and the count
// ends as failed.
const GalleryPage unknown("home/archives-count-unknown", QSize(1380, 900), [] {
    auto home = homeWithArchives(QByteArray("not a listing"), 1);
    return home->page(home, DriveCount::State::failed);
});

// An empty listing is a valid answer: the state is counted, with zero files, not failed.
const GalleryPage emptyFolders("home/archives-no-uploads", QSize(1380, 900), [] {
    auto home = homeWithArchives(QByteArray(R"({"files": []})"), 1);
    return home->page(home, DriveCount::State::counted);
});

// Folded before the shell is drawn, so no row asks for its count. notAsked is then true from the
// start and the wait ends without a turn.
const GalleryPage collapsed("home/archives-collapsed", QSize(1380, 900), [] {
    auto home = homeWithArchives(kFolderListing, 2);
    home->root->root->home().toggleArchivesExpanded();
    return home->page(home, DriveCount::State::notAsked);
});

// GalleryRoot gives a signed-in user an archive of their own, so that list is emptied here to
// leave only joined ones.
const GalleryPage contributor("home/contributor-page", QSize(1380, 900), [] {
    auto home = std::make_shared<CountedHome>(kFolderListing);
    ArchiveManager &archives = home->root->root->archives();
    archives.setMyArchives({});
    archives.setJoinedArchives(
        {withFolder(GalleryRoot::archive(QStringLiteral("Harbour Lights Weekend"), 1, false), QStringLiteral("folderA")),
         withFolder(GalleryRoot::archive(QStringLiteral("Northern Lights Tour"), 3, false), QStringLiteral("folderB"))});
    return home->page(home, DriveCount::State::counted);
});

} // namespace
