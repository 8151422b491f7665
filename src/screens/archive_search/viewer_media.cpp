/*
 * Shows one match at a time, as a still painted by the widget itself or as a child VideoPage that
 * paints itself. showMatch clears the previous match, then asks the loader's cache and requests a
 * decode only on a miss; the result ends in setImage, setFailed or the video's poster. m_ticket is
 * non-zero while a load may need cancelling, and m_shownId is what a late callback compares its
 * own id with. Painting goes by the state left behind: video first, then failure, spinner or
 * picture.
 */
#include "screens/archive_search/viewer_media.h"

#include "kit/brand_fonts.h"
#include "kit/spinner.h"
#include "preview/video_page.h"

#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal spinnerDiameter = 28;
constexpr int controlsClearance = 8;

// The file by the bytes of its path, which need not be UTF-8.
QByteArray pathOf(const MacItem &item)
{
    // The file wins over the asset when both are set; with neither, the empty path makes showMatch
    // report failure, for videos too.
    if (item.file)
        return *item.file;
    if (item.asset)
        return item.asset->path;
    return {};
}
} // namespace

ViewerMedia::ViewerMedia(ThumbnailLoader &loader, QWidget *parent)
    : QWidget(parent)
    , m_loader(loader)
{
    setObjectName(QStringLiteral("viewerMedia"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_spin.setInterval(40);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        // Twelve ticks make a turn: at 40 ms each that is 480 ms, and 330 + 30 wraps to 0.
        m_angle = std::fmod(m_angle + 30, 360);
        update();
    });
}

// The load callbacks capture `this`, so a pending one is cancelled before the widget goes; the
// loader must therefore outlive it.
ViewerMedia::~ViewerMedia()
{
    if (m_ticket)
        m_loader.cancel(m_ticket);
}

void ViewerMedia::clear()
{
    if (m_ticket)
        m_loader.cancel(std::exchange(m_ticket, 0));
    m_image = QImage();
    m_failed = false;
    if (m_video) {
        // Paused first, so no sound carries on while the page goes.
        m_video->player()->pause();
        delete m_video;
    }
}

void ViewerMedia::showMatch(const MacMatch &match, QSize pixels)
{
    clear();
    m_shownId = match.id;
    const QByteArray path = pathOf(*match.item);
    if (match.item->isVideo && !path.isEmpty()) {
        m_spin.stop();
        m_video = new VideoPage(path, VideoPage::Presentation{false, controlsClearance}, this);
        layout()->addWidget(m_video);
        m_video->show();
        // Until Play, the video shows its still, as its tile does.
        const auto givePoster = [video = m_video](const QImage &still) {
            if (video)
                video->setPoster(still);
        };
        if (const std::optional<QImage> cached = m_loader.cached(path, pixels, ThumbnailFit::fit)) {
            givePoster(*cached);
            return;
        }
        // Only a success callback is passed: a still that can't be decoded doesn't put the video
        // into the failed state.
        m_ticket = m_loader.request(path, pixels, ThumbnailFit::fit, [this, givePoster, id = match.id](const QImage &still) {
            if (id != m_shownId)
                return;
            m_ticket = 0;
            givePoster(still);
        });
        return;
    }
    if (path.isEmpty()) {
        setFailed();
        return;
    }
    m_spin.start();
    update();
    // A cached still stops the spinner before control returns to the event loop, so the spinner is
    // never painted for it.
    if (const std::optional<QImage> cached = m_loader.cached(path, pixels, ThumbnailFit::fit)) {
        setImage(*cached);
        return;
    }
    m_ticket = m_loader.request(path, pixels, ThumbnailFit::fit, [this, id = match.id](const QImage &image) {
        // A cancelled load is never delivered; the id check keeps that true
        // whatever the loader does.
        if (id != m_shownId)
            return;
        m_ticket = 0;
        setImage(image);
    }, [this, id = match.id] {
        if (id != m_shownId)
            return;
        m_ticket = 0;
        setFailed();
    });
}

void ViewerMedia::setImage(const QImage &image)
{
    m_spin.stop();
    m_image = image;
    update();
}

void ViewerMedia::setFailed()
{
    m_spin.stop();
    m_failed = true;
    update();
}

QRectF ViewerMedia::fittedImage() const
{
    if (m_image.isNull())
        return {};
    // A 4000 x 3000 still in an 800 x 800 area scales to 800 x 600 and starts at (0, 100).
    const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QPointF centre = QRectF(rect()).center();
    return QRectF(centre - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void ViewerMedia::paintEvent(QPaintEvent *)
{
    if (m_video)
        return;
    QPainter painter(this);
    if (m_failed) {
        painter.setPen(Qt::white);
        painter.setFont(BrandFonts::body());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, tr("This photo can't be shown."));
        return;
    }
    if (m_image.isNull()) {
        paintSpinner(painter, QRectF(rect()).center(), spinnerDiameter, m_angle, Qt::white);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fittedImage(), m_image);
}

bool ViewerMedia::holds(const QPointF &point) const
{
    // Without an image fittedImage is empty and contains no point, so clicks on the spinner or the
    // failure line pass to the parent.
    return m_video || fittedImage().contains(point);
}

void ViewerMedia::mousePressEvent(QMouseEvent *event)
{
    // A click on the video or the picture stays here; beside the picture, or
    // on the spinner, it reaches the backdrop behind.
    event->setAccepted(holds(event->position()));
}

void ViewerMedia::mouseReleaseEvent(QMouseEvent *event)
{
    event->setAccepted(holds(event->position()));
}
