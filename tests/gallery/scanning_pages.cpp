// Gallery pages of the partial-match card and the full-screen preview, with
// pictures drawn into a temporary folder.
#include "gallery_registry.h"

#include "kit/brand_color.h"
#include "media/thumbnail_loader.h"
#include "scanning/photo_scanner.h"
#include "screens/scanning/partial_matches_section.h"
#include "preview/photo_preview.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// A made-up evening race picture: sky, skyline, a runner; `variant` shifts
// the colours and places.
QString samplePicture(int variant)
{
    // The folder has a fixed name in the system's temporary directory and outlasts the run, unlike
    // a QTemporaryDir.
    const QString folder = QDir::temp().filePath(QStringLiteral("loomvale-gallery-scanning"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("race-%1.jpg").arg(variant));
    // An existing picture is used as it is. After a change to the drawing below, the folder has to
    // be deleted for the change to show.
    if (QFile::exists(path))
        return path;
    // Variants 3 and 7 come out upright, the others used here lie wide, so both shapes get drawn.
    const bool tall = variant % 4 == 3;
    QImage image(tall ? QSize(800, 1200) : QSize(1200, 800), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, image.height());
    // The remainder keeps the hue within the 0 to 359 that fromHsv() accepts. Variant 8 gives 20 +
    // 296 = 316 at the top and 356 at the bottom.
    const int hue = (20 + variant * 37) % 360;
    sky.setColorAt(0, QColor::fromHsv(hue, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 120));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 226, 150));
    painter.drawEllipse(QPointF(image.width() * (0.2 + 0.1 * (variant % 5)), image.height() * 0.3), 70, 70);
    painter.setBrush(QColor(30, 32, 48));
    for (int i = 0; i < 12; ++i) {
        const int w = image.width() / 12;
        // Heights run from 20 to 49 percent of the picture. For variant 1 the first block is 20 +
        // 13 = 33 percent, or 264 of 800 pixels.
        const int h = image.height() * (20 + (i * 7 + variant * 13) % 30) / 100;
        painter.drawRect(i * w, image.height() - h, w - 6, h);
    }
    painter.setBrush(QColor(240, 90, 60));
    // The centre of the head; the body is placed relative to it. Variant 1 puts it at 0.42 × 1200
    // = 504 across and 0.62 × 800 = 496 down.
    const QPointF runner(image.width() * (0.35 + 0.07 * (variant % 4)), image.height() * 0.62);
    painter.drawEllipse(runner, 26, 26);
    painter.drawRoundedRect(QRectF(runner.x() - 22, runner.y() + 30, 44, 110), 16, 16);
    // The painter must let go of the image before it is saved.
    painter.end();
    image.save(path, "JPEG", 85);
    return path;
}

// Builds one match and, through samplePicture(), draws its file if it isn't there yet. The reason
// also decides the kind: an empty one makes a full match, any other a partial one. The same
// variant gives the same id and picture on every page.
MatchedPhoto sample(int variant, int day, int hour, int minute, const QString &reason, bool selected = false,
                    bool video = false)
{
    MatchedPhoto photo;
    photo.id = QStringLiteral("sample-%1").arg(variant);
    photo.show.eventName = QStringLiteral("Harbour Night Run");
    photo.show.venue = QStringLiteral("Pier 40");
    // The times are New York local time, so 19:05 in May is 23:05 UTC.
    photo.dateTaken = QDateTime(QDate(2026, 5, day), QTime(hour, minute), QTimeZone("America/New_York"));
    photo.partial = !reason.isEmpty();
    photo.partialReason = reason;
    photo.isSelected = selected;
    photo.isVideo = video;
    photo.distanceKm = reason == u"too_far" ? 2.4 : 0.35;
    photo.asset = PhotoAsset{photo.id, video ? 83.0 : 0.0, QFile::encodeName(samplePicture(variant))};
    return photo;
}

// One loader for all pages here, made on first use. settled() watches its count, so a widget given
// another loader would not be waited for.
ThumbnailLoader &galleryLoader()
{
    static ThumbnailLoader loader;
    return loader;
}

PhotoScanner &sampleScanner(bool manyDays)
{
    // One scanner serves both section pages and lives until the program ends. It never needs to
    // scan: its library is empty and the partial matches are set directly below.
    static PhotoScanner scanner(PhotoScanner::Dependencies{
        .access = [] { return PictureLibrary::Authorization::authorized; },
        .readLibrary = [](std::stop_token) { return QList<LibraryAsset>(); },
    });
    QList<MatchedPhoto> partials = {
        sample(1, 9, 19, 5, "no_gps", true), sample(2, 9, 19, 40, "too_far"),
        sample(3, 9, 20, 15, "no_gps", false, true), sample(4, 9, 21, 0, "outside_area", true),
        sample(5, 10, 7, 30, "no_gps"),
    };
    // Five pictures over two days become seven over three, 9 to 11 May.
    if (manyDays)
        partials.append({sample(6, 10, 8, 10, "too_far", true), sample(7, 11, 18, 0, "no_gps")});
    scanner.setPartialPhotos(partials);
    return scanner;
}

// Shows the widget and waits until the pictures it asked for are in, so
// the drawing shows them rather than spinners.
QWidget *settled(QWidget *widget, QSize size)
{
    // Must be set before show(), or a window would appear on the screen.
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->resize(size);
    widget->show();
    QDeadlineTimer deadline(20000);
    do {
        // Painting is what makes the widget ask for its pictures, so the grab comes before the
        // count is checked. A plain while loop would see nothing pending and stop before the first
        // request.
        widget->grab();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    } while (galleryLoader().pendingCount() > 0 && !deadline.hasExpired());
    return widget;
}

QWidget *onPaper(QWidget *content)
{
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, BrandColor::paper());
    page->setPalette(palette);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(content);
    // The stretch takes the spare height, so the content stays at the top.
    layout->addStretch(1);
    return page;
}

const GalleryPage collapsed("scanning/partial_matches_collapsed", QSize(480, 120), [] {
    return onPaper(new PartialMatchesSection(sampleScanner(false), true, galleryLoader()));
});

const GalleryPage resultGrid("scanning/partial_matches_expanded", QSize(480, 760), [] {
    auto *section = new PartialMatchesSection(sampleScanner(true), true, galleryLoader());
    // Expanded before settled() so that the pictures of the open grid are among those waited for.
    section->setExpanded(true);
    return settled(onPaper(section), QSize(480, 760));
});

const GalleryPage previewPhoto("scanning/preview_photo", QSize(900, 620), [] {
    const QList<MatchedPhoto> photos = {sample(1, 9, 19, 5, "", true), sample(2, 9, 19, 40, "too_far"),
                                        sample(4, 9, 21, 0, "outside_area")};
    return settled(new PhotoPreview(photos, 0, [](const QString &) {}, galleryLoader()), QSize(900, 620));
});

const GalleryPage previewPartial("scanning/preview_partial_no_place", QSize(900, 620), [] {
    // The preview opens at index 1, the "no_gps" picture, with a neighbour on either side.
    const QList<MatchedPhoto> photos = {sample(1, 9, 19, 5, ""), sample(8, 9, 19, 40, "no_gps"),
                                        sample(4, 9, 21, 0, "outside_area")};
    return settled(new PhotoPreview(photos, 1, [](const QString &) {}, galleryLoader()), QSize(900, 620));
});

const GalleryPage previewUnreadable("scanning/preview_unreadable", QSize(900, 620), [] {
    MatchedPhoto truncated = sample(1, 9, 19, 5, "");
    // Replaces the path after sample() has filled it in. No file exists there, so the preview has
    // nothing to read.
    truncated.asset->originalPath = QByteArrayLiteral("/nonexistent/truncated.heic");
    return settled(new PhotoPreview({truncated}, 0, [](const QString &) {}, galleryLoader()), QSize(900, 620));
});

const GalleryPage previewVideo("scanning/preview_video", QSize(900, 620), [] {
    QWidget *preview = settled(new PhotoPreview({sample(3, 9, 20, 15, "too_far", true, true)}, 0, {}, galleryLoader()),
                               QSize(900, 620));
    settleVideoPages(preview);
    return preview;
});

} // namespace
