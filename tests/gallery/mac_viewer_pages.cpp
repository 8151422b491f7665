// Gallery pages of the archive screen's full-size viewer and its send bar,
// over services that reach no network and a search of files made here.
#include "gallery_registry.h"

#include "app/app_root.h"
#include "gates/beta_gate.h"
#include "gates/gate_records.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/page_text.h"
#include "screens/archive_search/mac_send_bar.h"
#include "screens/archive_search/mac_viewer.h"
#include "screens/archive_search/viewer_media.h"
#include "model/capture_calendar.h"
#include "platform/app_config.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "platform/keychain.h"
#include "platform/user_defaults.h"
#include "preview/video_page.h"
#include "search/mac_photo_search.h"
#include "send/mac_send_prep.h"
#include "sources/mac_sources.h"
#include "support/media_fixtures.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <QCoroTask>

#include <condition_variable>
#include <mutex>

namespace {

// Used both by the event that is searched for and by the matches made by hand, so the two carry
// the same id.
const QString galleryEvent = QStringLiteral("6F0C1C2A-0000-4000-8000-0000000000E1");

QString galleryFile(const QString &name)
{
    // The directory is made at the first call and removed with its contents when the program ends,
    // so each run writes its files anew. Only a path is returned; the file need not exist.
    static QTemporaryDir base;
    return QDir(base.path()).filePath(name);
}

// A made-up night at the harbour stage: dusk sky, lights, a crowd.
QString stagePicture()
{
    // Drawn and saved once per run; later calls find the file and return its path.
    const QString path = galleryFile(QStringLiteral("stage.jpg"));
    if (QFile::exists(path))
        return path;
    QImage image(2400, 1600, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(24, 30, 72));
    sky.setColorAt(0.7, QColor(158, 46, 62));
    sky.setColorAt(1, QColor(241, 196, 62));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        // Centres run from 300 to 2100 in steps of 225. With a radius of 260 neighbouring lights
        // overlap into one glow.
        QRadialGradient light(QPointF(300 + i * 225, 380), 260);
        light.setColorAt(0, QColor(255, 240, 200, 170));
        light.setColorAt(1, Qt::transparent);
        painter.setBrush(light);
        painter.drawEllipse(QPointF(300 + i * 225, 380), 260, 260);
    }
    painter.setBrush(QColor(20, 22, 31));
    painter.drawRect(QRect(0, 1080, image.width(), 520));
    for (int i = 0; i < 60; ++i) {
        const QPointF head(20 + i * 40, 1150 + (i * 37) % 90);
        painter.drawEllipse(head, 26, 30);
        painter.drawRoundedRect(QRectF(head.x() - 34, head.y() + 26, 68, 400), 24, 24);
    }
    painter.end();
    image.save(path, "JPEG", 88);
    return path;
}

// Builds a match directly, without a search, so viewer pages can show files that the shared search
// never saw. The path serves as the item's key and, with the event's id, as the source of the
// match's id.
MacMatch matchOf(const QString &path, int minute, bool video)
{
    auto item = std::make_shared<MacItem>();
    item->key = path;
    item->file = QFile::encodeName(path);
    // The result is dereferenced unchecked, so `minute` must stay within 0 to 59.
    item->date = *CaptureCalendar::instant(2024, 6, 10, 21, minute, 0);
    item->isVideo = video;
    auto event = std::make_shared<MacEvent>();
    event->id = galleryEvent;
    event->name = QStringLiteral("Harbour Lights Weekend");
    event->venue = QStringLiteral("Pier 40");
    return {MacMatch::idOf(path, event->id), item, event, false, std::nullopt};
}

// Everything the pages need, made once: the services of a root that isn't
// signed in, and a search that found two matches in a folder made here.
struct SendSetting {
    // Members are made in this order and destroyed in reverse, so each comes after what it refers
    // to: the database after the HTTP client, the gate records after the database, the search
    // after the root. The directory goes last, once nothing uses its files.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
    MemoryKeychain keychain;
    AppConfig config;
    HttpClient http;
    DatabaseClient database{http, QUrl()};
    GateRecords gateRecords{database};
    std::unique_ptr<LVAppRoot> root;
    std::unique_ptr<BetaGate> gate;
    std::unique_ptr<MacPhotoSearch> search;
    QString folder = dir.filePath(QStringLiteral("Harbour"));

    SendSetting()
    {
        // Set before the root is built from these defaults, so it starts with a folder in the
        // temporary directory and not with the user's own pictures.
        defaults.setString(PictureLibrary::folderKey, dir.filePath(QStringLiteral("Pictures")));
        // Choosing folders returns an empty list at once, so no dialog can open and hold up the
        // gallery.
        MacSources::Dependencies sources{.defaults = defaults,
                                         .memoryBaseDir = dir.filePath(QStringLiteral("memory")),
                                         .pickFolders = [] { return QStringList(); }};
        root = std::make_unique<LVAppRoot>(
            RootPlatform{defaults, keychain, config, UIApplication::shared(), SystemClock::instance(), sources});
        gate = std::make_unique<BetaGate>(gateRecords, QSet<QString>(), QStringLiteral("1"), SystemClock::instance());
        search = root->newPhotoSearch();

        QDir().mkpath(folder);
        // The colon is dropped for the name, giving IMG_2105.jpg and IMG_2140.jpg. BarPage
        // recognises the second by its ending, so change the two together.
        for (const char *time : {"21:05", "21:40"}) {
            MediaFixtures::writeFile(folder + QStringLiteral("/IMG_%1.jpg").arg(QString::fromLatin1(time).remove(u':')),
                                     MediaFixtures::withExif(MediaFixtures::tinyJpeg(),
                                                             {{"Exif.Photo.DateTimeOriginal", std::string("2024:06:10 ") + time + ":00"},
                                                              {"Exif.GPSInfo.GPSLatitude", "40/1 45/1 1800/1000"},
                                                              {"Exif.GPSInfo.GPSLongitude", "73/1 59/1 36240/1000"},
                                                              {"Exif.GPSInfo.GPSLongitudeRef", "W"}}));
        }
        MacEvent night;
        night.id = galleryEvent;
        night.name = QStringLiteral("Harbour Lights Weekend");
        night.date = CaptureCalendar::instant(2024, 6, 10, 0, 0, 0);
        // The same spot as in the files' tags: 40 degrees, 45 minutes and 1.8 seconds is 40.7505,
        // and 73 degrees, 59 minutes and 36.24 seconds west is -73.9934. Both pictures therefore
        // lie at the centre of the event.
        night.latitude = 40.7505;
        night.longitude = -73.9934;
        night.radiusKm = 1;
        search->start({night}, false, {{folder, std::nullopt}});
        QDeadlineTimer deadline(20000);
        // Progress arrives through the event loop, so it is run by hand until the search is done.
        // After 20 seconds the setting goes on with what has been found.
        while (search->phase() != SearchPhase::done() && !deadline.hasExpired()) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }

    MacSendServices services()
    {
        // The bundle is put together on each call from the one root, gate and database of this
        // setting, so it may be used only while the setting lives.
        return {UploadScreenServices{root->auth(), root->drive(), root->archives(), root->uploadHistory(),
                                     root->uploads(), *gate, database, defaults, SystemClock::instance()},
                root->sources()};
    }

    static SendSetting &shared()
    {
        // Built when a page first asks for it and kept to the end of the program. The pages share
        // its search, so a selection changed on one page would show on those made later.
        static SendSetting setting;
        return setting;
    }
};

MacArchive harbourArchive()
{
    MacArchive archive;
    archive.id = QStringLiteral("6F0C1C2A-0000-4000-8000-000000000001");
    archive.name = QStringLiteral("Harbour Lights");
    return archive;
}

// The end of the results page with the bar along its bottom, as the screen
// places it. A read the page holds back goes on when the page closes.
class BarPage : public QWidget {
public:
    // `real` reads the files, `secondHeld` stops at the 21:40 picture until the page closes, and
    // `noneReadable` gives no source for any file.
    enum class Reads { real, secondHeld, noneReadable };

    explicit BarPage(Reads reads = Reads::real, const MacArchive &archive = harbourArchive())
        : m_prep([this, reads](const FileSourceReader::Request &request) -> std::optional<LVFileSource> {
            if (reads == Reads::noneReadable)
                return std::nullopt;
            if (reads == Reads::secondHeld && request.path.endsWith("2140.jpg")) {
                std::unique_lock lock(m_lock);
                // Blocks the thread that is reading, which must not be the one running the page.
                // The condition covers false wake-ups and a page that closed before the wait
                // began; afterwards the file is read as usual.
                m_released.wait(lock, [this] { return m_closing; });
            }
            return FileSourceReader::read(request);
        })
    {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, BrandColor::paper());
        setPalette(palette);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *tail = pageText(QStringLiteral("2 matches · Harbour Lights Weekend"), BrandFonts::archivo(13),
                              BrandColor::muted());
        tail->setContentsMargins(28, 0, 28, 0);
        // The stretch gives the text all spare height and so keeps the bar at the bottom edge.
        layout->addWidget(tail, 1);
        SendSetting &setting = SendSetting::shared();
        bar = new MacSendBar(*setting.search, m_prep, archive, setting.services(), this);
        layout->addWidget(bar);
    }
    ~BarPage() override
    {
        {
            // The flag changes under the lock, so a reader that has just checked it can't fall
            // asleep and miss the call that follows.
            std::scoped_lock lock(m_lock);
            m_closing = true;
        }
        m_released.notify_all();
        // Deleted by hand, because QWidget would delete its children only after this class's
        // members are gone, and the bar was given `m_prep`. The held read is released first, so
        // nothing waits on it during the deletion.
        delete bar;
    }

    MacSendBar *bar;

private:
    std::mutex m_lock;
    std::condition_variable m_released;
    bool m_closing = false;
    // Declared last, so the lock, condition and flag that its reading function uses exist before
    // it and are still there while it is destroyed.
    MacSendPrep m_prep;
};

// Runs the event loop until `done` holds, for at most 20 seconds. A timeout isn't reported, so the
// page is then shown as far as it got.
void waitFor(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

const GalleryPage barIdle("screens/archive_search/send_bar_idle", QSize(1100, 120), [] { return new BarPage; });

// An archive someone named with ten thousand letters: the button cuts the name.
const GalleryPage barLongName("screens/archive_search/send_bar_long_name", QSize(1100, 120), [] {
    MacArchive archive = harbourArchive();
    archive.name = QStringLiteral("Harbour Lights ") + QString(10'000, u'W');
    return new BarPage(BarPage::Reads::real, archive);
});

const GalleryPage barPreparing("screens/archive_search/send_bar_preparing", QSize(1100, 120), [] {
    auto *page = new BarPage(BarPage::Reads::secondHeld);
    // Only started, not awaited: with one read held back the task can't finish before the page
    // closes, and waiting for it here would hang. The wait below looks for a 1 in the progress
    // text instead.
    QCoro::connect(page->bar->sendSelection(), page, [] {});
    // One file read, the other held back until the page closes.
    waitFor([page] { return page->findChild<QLabel *>(QStringLiteral("sendBarProgress"))->text().contains(u'1'); });
    return page;
});

const GalleryPage barNothingReadable("screens/archive_search/send_bar_nothing_readable", QSize(1100, 120), [] {
    auto *page = new BarPage(BarPage::Reads::noneReadable);
    // Waiting for the whole task is possible here, since no read is held back and each returns
    // nothing at once. The page then shows how the bar ends up.
    QCoro::waitFor(page->bar->sendSelection());
    return page;
});

// The viewer over the page it covers, as the screen lays it.
QWidget *viewerOver(MacViewerState state, bool waitForPicture)
{
    auto *screen = new QWidget;
    screen->setAutoFillBackground(true);
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, BrandColor::paper());
    screen->setPalette(palette);
    auto *viewer = new MacViewer(std::move(state), *SendSetting::shared().search, screen);
    if (waitForPicture) {
        // The screen is shown off the desktop at the size of the gallery pages, so the viewer can
        // load its picture before the page is returned.
        screen->setAttribute(Qt::WA_DontShowOnScreen);
        screen->resize(1200, 800);
        screen->show();
        // A still's picture, or a video's still standing in until Play, or
        // the line saying either can't be shown.
        waitFor([viewer] {
            // Asked for again on every pass and checked for null, because a photo has no video
            // page. A failure also ends the wait, or the unreadable pages would run to the time
            // limit.
            const VideoPage *video = viewer->media()->videoPage();
            return !viewer->media()->image().isNull() || viewer->media()->failed()
                || (video && (video->showsPoster() || video->isUnplayable()));
        });
    }
    return screen;
}

const GalleryPage viewerPhoto("screens/archive_search/viewer_photo", QSize(1200, 800), [] {
    MacViewerState state;
    // The two neighbours are never written to disk; they only give the shown photo something
    // before and after it. The minutes 2, 5 and 9 keep the three in order of time.
    state.items = {matchOf(galleryFile(QStringLiteral("before.jpg")), 2, false), matchOf(stagePicture(), 5, false),
                   matchOf(galleryFile(QStringLiteral("after.jpg")), 9, false)};
    // Opens on the middle item, the one whose picture exists.
    state.index = 1;
    return viewerOver(state, true);
});

const GalleryPage viewerVideo("screens/archive_search/viewer_video", QSize(1200, 800), [] {
    const QString clip = galleryFile(QStringLiteral("clip.avi"));
    MediaFixtures::writeFile(clip, MediaFixtures::avi({}));
    MacViewerState state;
    // A single item, so the viewer has no neighbour to step to in either direction.
    state.items = {matchOf(clip, 12, true)};
    return viewerOver(state, true);
});

const GalleryPage viewerPhotoUnreadable("screens/archive_search/viewer_photo_unreadable", QSize(1200, 800), [] {
    const QString cut = galleryFile(QStringLiteral("cut.heic"));
    // The length is given because the data holds zero bytes, and the first of them would otherwise
    // end the string. The literal is split after \x18, since the f that follows would be read as
    // another hex digit.
    MediaFixtures::writeFile(cut, QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0heicmif1", 24));
    MacViewerState state;
    state.items = {matchOf(cut, 14, false)};
    return viewerOver(state, true);
});

const GalleryPage viewerVideoUnplayable("screens/archive_search/viewer_video_unplayable", QSize(1200, 800), [] {
    const QString clip = galleryFile(QStringLiteral("claims.mp4"));
    // The file is written before the viewer is made, so it is there when loading starts. The wait
    // can end through isUnplayable() or failed(), with no still needed.
    MediaFixtures::writeFile(clip, MediaFixtures::claimingMovie(50'000'000));
    MacViewerState state;
    state.items = {matchOf(clip, 16, true)};
    return viewerOver(state, true);
});

} // namespace
