// Gallery pages of the tag-response screen: choosing where the photos go
// (an archive held, one to join and the own Drive), waiting for the scan, no
// match, the count found, uploading, and an upload that ended in failure.
// The picture library is held in memory; the uploads reach no server.
#include "canned_server.h"
#include "gallery_registry.h"
#include "gallery_root.h"

#include "app/app_root.h"
#include "model/capture_calendar.h"
#include "platform/clock.h"
#include "screens/multi_race/tag_response_view.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <condition_variable>
#include <mutex>

namespace {

const QSize tagSheetSize(600, 760);
constexpr double kTagLat = 51.5;
constexpr double kTagLon = -0.12;

enum class Tag { pick, waiting, noMatch, review, uploading, failed };

// The metadata has to agree with the rest of the file: the coordinates are the constants that
// taggedPictures also uses, the date is the day of the pictures, and the first of the two linked
// codes is the invite code of the archive TagGallery joins. No archive here carries the second
// code.
NotificationEntry galleryTag()
{
    NotificationEntry notice;
    notice.id = QStringLiteral("5A0E7C1B-2D3F-4A5B-8C6D-7E8F9A0B1C2D");
    notice.type = NotificationType::friendTagged;
    notice.message = QStringLiteral("Bob tagged you at Harbour Night");
    notice.metadata = QHash<QString, QString>{
        {QStringLiteral("eventName"), QStringLiteral("Harbour Night @ Harbour Field")},
        {QStringLiteral("eventVenue"), QStringLiteral("Harbour Field")},
        {QStringLiteral("eventLat"), QString::number(kTagLat)},
        {QStringLiteral("eventLon"), QString::number(kTagLon)},
        {QStringLiteral("eventDate"), QStringLiteral("2024-05-01T19:00:00Z")},
        {QStringLiteral("linkedArchiveCodes"), QStringLiteral("TAVR-HARB-0001,TAVR-NEWS-0002")},
    };
    return notice;
}

QList<LibraryAsset> taggedPictures(int count)
{
    QList<LibraryAsset> pictures;
    for (int i = 0; i < count; ++i) {
        LibraryAsset item;
        item.localIdentifier = QStringLiteral("IMG_%1.JPG").arg(i);
        item.creationDate = CaptureCalendar::instant(2024, 5, 1, 20, i, 0);
        item.location = LibraryLocation{kTagLat, kTagLon, {}};
        item.originalFilename = item.localIdentifier;
        item.path = item.localIdentifier.toUtf8();
        pictures.append(item);
    }
    return pictures;
}

// Turns the event loop until the condition holds or 20 seconds have passed. It returns the same
// way in both cases, so after a timeout the page shows whatever state was reached.
void settleTag(const std::function<bool()> &done)
{
    QDeadlineTimer bound(std::chrono::seconds(20));
    while (!done() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The root and the library the screen reads, alive as long as the page.
struct TagGallery {
    // The silent server's address is used for the uploading page alone, where requests have to
    // stay unanswered. The other states get empty addresses. The initialisers run in the order of
    // the fields, so silent must stay declared before root.
    explicit TagGallery(Tag state)
        : silent(std::nullopt)
        , root(std::make_shared<GalleryRoot>(true, QStringList(), ScanSetup(),
                                              state == Tag::uploading ? silent.url() : QUrl(),
                                              state == Tag::uploading ? silent.url() : QUrl()))
        , waitForever(state == Tag::waiting)
        , pictures(taggedPictures(state == Tag::noMatch ? 0 : 3))
    {
        Archive harbour = GalleryRoot::archive(QStringLiteral("Harbour Lights Weekend"), 1, false);
        harbour.ownerEmail = QStringLiteral("olga@harbourlights.test");
        // This code is also written in galleryTag and in the first toggle of tagPage; change all
        // three together.
        harbour.inviteCode = QStringLiteral("TAVR-HARB-0001");
        root->root->archives().setJoinedArchives({harbour});
    }

    // The readLibrary callback captures this and the services come from the root, so the gallery
    // must outlive the view.
    TagResponseView *view()
    {
        LVAppRoot &app = *root->root;
        return new TagResponseView(
            TagResponseServices{app.archives(), app.invites(), app.uploads(), app.safety(), app.ledger(), app.auth(),
                                app.application(), SystemClock::instance()},
            galleryTag(),
            PhotoScanner::Dependencies{
                .access = [] { return PictureLibrary::Authorization::authorized; },
                .readLibrary =
                    [this](std::stop_token stop) {
                        // The predicate is never true, so the wait ends only when a stop is
                        // requested through the token. Until then the calling thread is held here
                        // and the scan stays in its waiting state.
                        if (waitForever) {
                            std::mutex lock;
                            std::unique_lock guard(lock);
                            std::condition_variable_any stopped;
                            stopped.wait(guard, stop, [] { return false; });
                        }
                        return pictures;
                    },
            });
    }

    CannedServer silent;
    std::shared_ptr<GalleryRoot> root;
    bool waitForever;
    QList<LibraryAsset> pictures;
};

QWidget *tagPage(Tag state)
{
    auto gallery = std::make_shared<TagGallery>(state);
    TagResponseView *view = gallery->view();
    // The empty lambda is there for its capture: the connection owns a share of the gallery and
    // gives it up when the view is destroyed.
    QObject::connect(view, &QObject::destroyed, [gallery] {});
    TagResponseController &controller = view->controller();
    QCoro::connect(controller.loadDestinations(), view, [] {});
    // Loading runs on its own after the connect above, so the event loop has to turn until the
    // list has entries before destinations are toggled.
    settleTag([&controller] { return !controller.destinations().isEmpty(); });
    controller.toggleDestination(QStringLiteral("TAVR-HARB-0001"));
    controller.toggleDestination(TagResponseText::personalDriveId);
    if (state == Tag::pick)
        return view;
    controller.beginScan();
    if (state == Tag::waiting)
        return view;
    // Either sign ends the wait: the controller has moved to review, or the scan itself is
    // complete, which needs no match.
    settleTag([&controller] {
        const ScanState scan = controller.scanner().scanState();
        return controller.phase() == TagResponseText::Phase::review || scan.phase == ScanState::Phase::complete;
    });
    if (state == Tag::noMatch || state == Tag::review)
        return view;
    QCoro::connect(controller.uploadToAll(), view, [] {});
    // The failed page waits for the phase done, since a failure is shown there too; the uploading
    // page stops as soon as the upload is under way.
    if (state == Tag::failed)
        settleTag([&controller] { return controller.phase() == TagResponseText::Phase::done; });
    else
        settleTag([&controller] { return controller.phase() == TagResponseText::Phase::uploading; });
    return view;
}

// Each page hands over a lambda, so no widget is built during static initialisation, when there is
// no application object yet.
const GalleryPage pick("tag_response/pick", tagSheetSize, [] { return tagPage(Tag::pick); });
const GalleryPage waiting("tag_response/scan-waiting", tagSheetSize, [] { return tagPage(Tag::waiting); });
const GalleryPage noMatch("tag_response/scan-no-match", tagSheetSize, [] { return tagPage(Tag::noMatch); });
const GalleryPage review("tag_response/review", tagSheetSize, [] { return tagPage(Tag::review); });
const GalleryPage uploading("tag_response/uploading", tagSheetSize, [] { return tagPage(Tag::uploading); });
const GalleryPage failed("tag_response/upload-failed", tagSheetSize, [] { return tagPage(Tag::failed); });

} // namespace
