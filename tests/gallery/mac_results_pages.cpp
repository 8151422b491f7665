// Gallery pages of the archive screen's results: several events, a year
// filter, the empty results, and the partial matches opened. The pictures
// are painted, given capture times and places, and really searched.
#include "gallery_registry.h"

#include "kit/brand_color.h"
#include "screens/archive_search/mac_results_view.h"
#include "model/capture_calendar.h"
#include "model/mac_archive.h"
#include "platform/user_defaults.h"
#include "search/mac_photo_search.h"

#include "support/media_fixtures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using MediaFixtures::venueLat;
using MediaFixtures::venueLon;

// Folders under the system's temp directory are not removed here, so they outlast the run and
// later runs find the pictures again. After changing how pictures are made, delete the folder to
// see the change.
QString galleryFolder(const QString &name)
{
    return QDir::temp().filePath(QStringLiteral("loomvale-gallery-results/") + name);
}

// A made-up night at a waterfront stage: sky, lights, a crowd; `variant`
// shifts the colours and places.
QByteArray stagePicture(int variant)
{
    // Variants 2, 7, 12 and so on are upright, the others wide, so a grid shows both shapes.
    QImage image(variant % 5 == 2 ? QSize(800, 1100) : QSize(1200, 800), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The remainder keeps the hue in the 0 to 359 that fromHsv takes: variant 0 gives 200, variant
    // 4 gives 388 and so 28.
    const int hue = (200 + variant * 47) % 360;
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor::fromHsv(hue, 160, 70));
    sky.setColorAt(1, QColor::fromHsv((hue + 60) % 360, 200, 190));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        // The six centres run from 0.1 to 0.9 of the width, at one of three heights that the
        // variant rotates.
        QRadialGradient light(QPointF(image.width() * (0.1 + 0.16 * i), image.height() * (0.2 + 0.05 * ((i + variant) % 3))),
                              image.width() * 0.12);
        light.setColorAt(0, QColor::fromHsv((hue + 30 * i) % 360, 90, 255, 230));
        light.setColorAt(1, QColor(0, 0, 0, 0));
        painter.setBrush(light);
        // The whole picture is filled for each light, but past its radius the gradient keeps its
        // last, fully transparent colour, so only the disc shows.
        painter.drawRect(image.rect());
    }
    painter.setBrush(QColor(20, 18, 30));
    painter.drawRect(QRectF(0, image.height() * 0.55, image.width(), image.height() * 0.06));
    for (int i = 0; i < 40; ++i) {
        // Steps of 97 wrap at the picture's edge and scatter the heads: at variant 0 and width
        // 1200, head 12 is at 1164 and head 13 at 61. Radii come out from 28 to 49.
        const qreal x = (i * 97 + variant * 31) % image.width();
        const qreal r = 28 + (i * 13 + variant) % 22;
        painter.drawEllipse(QPointF(x, image.height() - r * 0.6 - (i % 3) * 30), r, r * 1.3);
    }
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 82);
    return jpeg;
}

// Taken at `when` ("2024:08:17 21:05:00"), `kmNorth` km north of the venue,
// or without a place.
QByteArray photo(int variant, const QString &when, std::optional<double> kmNorth = 0.0)
{
    MediaFixtures::ExifTags tags{{"Exif.Photo.DateTimeOriginal", when.toStdString()}};
    // Without a value no GPS tags are written at all, which differs from 0.0, a photo exactly at
    // the venue.
    if (kmNorth) {
        // Kilometres become degrees of latitude, so 3 km is about 0.027 degrees. Only the latitude
        // moves, because the length of a degree of longitude changes with latitude.
        tags.append(MediaFixtures::gpsTags(venueLat + *kmNorth / 111.195, venueLon));
    }
    return MediaFixtures::withExif(stagePicture(variant), tags);
}

MacEvent event(const QString &id, const QString &name, int year, int month, int day)
{
    MacEvent made;
    made.id = id;
    made.name = name;
    made.venue = QStringLiteral("Pier 40");
    made.date = CaptureCalendar::instant(year, month, day, 0, 0, 0);
    made.latitude = venueLat;
    made.longitude = venueLon;
    // One kilometre takes in the pictures written at the venue and leaves out those that
    // writeNight() places 3 km away.
    made.radiusKm = 1;
    return made;
}

// The pictures of one night: `count` at the venue, then those without a
// place and those 3 km away.
void writeNight(const QString &folder, int &variant, const QString &day, int count, int noPlace = 0, int away = 0)
{
    // The index decides the kind of picture. With 9, 2 and 0, pictures 0 to 8 are at the venue and
    // 9 and 10 have no place.
    for (int i = 0; i < count + noPlace + away; ++i) {
        // Six pictures fall in each hour from 20:00, and the minute is padded to two digits as the
        // EXIF form needs. Picture 6 is taken at 21:54 and picture 7 at 21:03, so file order isn't
        // time order. More than 24 pictures would run past hour 23.
        const QString when = day + QStringLiteral(" %1:%2:00").arg(20 + i / 6).arg((i * 9) % 60, 2, 10, QLatin1Char('0'));
        const std::optional<double> place = i < count ? std::optional(0.0)
                                            : i < count + noPlace ? std::nullopt
                                                                  : std::optional(3.0);
        MediaFixtures::writeFile(QDir(folder).filePath(QStringLiteral("IMG_%1.JPG").arg(1000 + variant)),
                                 photo(variant, when, place));
        // The caller's counter moves on, so the next night in the same folder gets new file names
        // and new colours instead of overwriting these.
        ++variant;
    }
}

ThumbnailLoader &galleryLoader()
{
    // The views and settled() must use this same loader, since settled() reads its pending count
    // to know when a page is ready.
    static ThumbnailLoader loader;
    return loader;
}

UserDefaults &galleryDefaults()
{
    static UserDefaults defaults(galleryFolder(QStringLiteral("defaults.ini")));
    // Set again on each call, so a tile size left in the file by an earlier page or run doesn't
    // change the pictures.
    defaults.setNumber(QStringLiteral("LVMac_TileSize"), 120);
    return defaults;
}

// The results of a search of one folder for the events, as the archive
// screen shows them: on paper, 28 points in, in a page that scrolls.
QWidget *resultsPage(const QString &name, const QList<MacEvent> &events,
                     const std::function<void(const QString &folder)> &writePictures,
                     const std::function<void(MacResultsView &, MacPhotoSearch &)> &adjust = {})
{
    const QString folder = galleryFolder(name);
    // Pages with the same name share one folder, and the first one drawn fills it. They must
    // therefore pass the same writer, as the four "nights" pages do.
    if (!QDir(folder).exists())
        writePictures(folder);
    auto *page = new QScrollArea;
    page->setFrameShape(QFrame::NoFrame);
    page->setWidgetResizable(true);
    auto *search = new MacPhotoSearch(MacPhotoSearch::Dependencies{PictureLibrary(galleryFolder(QStringLiteral("none"))),
                                                                   galleryFolder(QStringLiteral("memory"))},
                                      page);
    search->start(events, false, {{folder, std::nullopt}});
    // The search has to be over, and what its jobs posted to this thread delivered, before the
    // view is built and `adjust` picks matches by index.
    search->waitForJobs();
    QCoreApplication::sendPostedEvents();

    // Static, so it outlives every page whether or not the view keeps a reference to it.
    static MacArchive archive;
    archive.name = QStringLiteral("Harbour Nights");
    auto *paper = new QWidget;
    // Without this the paper would not paint the window colour set in its palette below.
    paper->setAutoFillBackground(true);
    QPalette palette = paper->palette();
    palette.setColor(QPalette::Window, BrandColor::paper());
    paper->setPalette(palette);
    auto *column = new QVBoxLayout(paper);
    column->setContentsMargins(28, 28, 28, 28);
    auto *results = new MacResultsView(*search, archive, galleryDefaults(), nullptr, galleryLoader());
    column->addWidget(results);
    // The scroll area takes the paper only once its layout is in place, as QScrollArea requires
    // for the contents to show.
    page->setWidget(paper);
    if (adjust)
        adjust(*results, *search);
    return page;
}

// Shows the page and waits until the thumbnails it asked for are in.
QWidget *settled(QWidget *widget, QSize size)
{
    // Set before show(), so the page is laid out and counts as visible without a window appearing
    // on the desktop.
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->resize(size);
    widget->show();
    QDeadlineTimer deadline(20000);
    // The body runs before the first check, because a count of zero means nothing until the page
    // has been painted once. After 20 seconds the page is returned as it stands.
    do {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // The image is thrown away; the call is there to make the widget paint, since nothing else
        // does so off screen.
        widget->grab();
    } while (galleryLoader().pendingCount() > 0 && !deadline.hasExpired());
    return widget;
}

// The dates must agree with those in writeNights(), and the first event is also used alone by the
// partials-only page.
const QList<MacEvent> &nights()
{
    static const QList<MacEvent> events = {
        event(QStringLiteral("HARBOUR"), QStringLiteral("Harbour Lights"), 2024, 8, 17),
        event(QStringLiteral("LANTERN"), QStringLiteral("Spring Lanterns"), 2024, 4, 6),
        event(QStringLiteral("PIER"), QStringLiteral("Pier Sessions"), 2023, 7, 22),
    };
    return events;
}

void writeNights(const QString &folder)
{
    // One counter runs through all three nights, giving IMG_1000 to IMG_1020. Eighteen pictures
    // are at a venue on an event's day; two without a place and one 3 km off are left for the
    // partial matches.
    int variant = 0;
    writeNight(folder, variant, QStringLiteral("2024:08:17"), 9, 2);
    writeNight(folder, variant, QStringLiteral("2024:04:06"), 4);
    writeNight(folder, variant, QStringLiteral("2023:07:22"), 5, 0, 1);
}

// A few tiles left unchosen, so both looks show.
void untickSome(MacResultsView &, MacPhotoSearch &search)
{
    // The list is taken once, before anything is toggled, so both indexes refer to the same order.
    // It needs at least six matches.
    const QList<MacMatch> matches = search.matches();
    for (int i : {2, 5})
        search.toggleSelection(matches[i].id);
}

const GalleryPage severalEvents("screens/archive_search/results_several_events", QSize(1000, 1040), [] {
    return settled(resultsPage(QStringLiteral("nights"), nights(), writeNights, untickSome), QSize(1000, 1040));
});

// Of the three nights only Pier Sessions is in 2023, so its group alone passes the filter.
const GalleryPage yearFilter("screens/archive_search/results_year_filter", QSize(1000, 640), [] {
    return settled(resultsPage(QStringLiteral("nights"), nights(), writeNights,
                               [](MacResultsView &view, MacPhotoSearch &) { view.setYearFilter(QStringLiteral("2023")); }),
                   QSize(1000, 640));
});

const GalleryPage maybesOpen("screens/archive_search/results_partials_open", QSize(1000, 1400), [] {
    return settled(resultsPage(QStringLiteral("nights"), nights(), writeNights,
                               [](MacResultsView &view, MacPhotoSearch &search) {
                                   untickSome(view, search);
                                   view.setShowMaybes(true);
                                   // Needs at least one partial match, which the three pictures
                                   // without a place or away from the venue provide. Flipping one
                                   // makes it look different from the rest.
                                   search.toggleSelection(search.partials()[0].id);
                               }),
                   QSize(1000, 1400));
});

// The folder's pictures are from 2023 and 2024, so an event in January 2022 finds none of them.
const GalleryPage nothingFound("screens/archive_search/results_empty", QSize(1000, 360), [] {
    return settled(resultsPage(QStringLiteral("nights"), {event(QStringLiteral("WINTER"), QStringLiteral("Winter Fair"), 2022, 1, 8)},
                               writeNights),
                   QSize(1000, 360));
});

const GalleryPage partialsOnly("screens/archive_search/results_partials_only", QSize(1000, 420), [] {
    return settled(resultsPage(QStringLiteral("no-place"), {nights()[0]},
                               [](const QString &folder) {
                                   int variant = 40;
                                   // With a count of 0 nothing is at the venue: three pictures
                                   // lack a place and one is 3 km away. They need a folder of
                                   // their own, apart from "nights".
                                   writeNight(folder, variant, QStringLiteral("2024:08:17"), 0, 3, 1);
                               }),
                   QSize(1000, 420));
});

// A touring archive: one night a year for fourteen years; the chips wrap.
const GalleryPage manyYears("screens/archive_search/results_many_years", QSize(820, 760), [] {
    QList<MacEvent> yearly;
    for (int year = 2011; year <= 2024; ++year)
        yearly.append(event(QStringLiteral("Y%1").arg(year), QStringLiteral("Summer Stage %1").arg(year), year, 6, 21));
    return settled(resultsPage(QStringLiteral("yearly"), yearly,
                               [](const QString &folder) {
                                   int variant = 60;
                                   // The years must match the events above. Each gets one picture
                                   // at 20:00, named IMG_1060 to IMG_1073.
                                   for (int year = 2011; year <= 2024; ++year)
                                       writeNight(folder, variant, QStringLiteral("%1:06:21").arg(year), 1);
                               }),
                   QSize(820, 760));
});

} // namespace
