#include "preview/photo_page.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "preview/preview_zoom.h"
#include "kit/spinner.h"

#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>

PhotoPage::PhotoPage(const MatchedPhoto &photo, ThumbnailLoader &loader, QWidget *parent)
    : QWidget(parent)
    , m_path(photo.asset ? photo.asset->originalPath : QByteArray())
    , m_loader(loader)
{
    setObjectName(QStringLiteral("photoPage"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    m_spin.setInterval(40);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        m_angle = std::fmod(m_angle + 30, 360);
        update();
    });
    m_singleClick.setSingleShot(true);
    m_singleClick.setInterval(QApplication::doubleClickInterval());
    connect(&m_singleClick, &QTimer::timeout, this, &PhotoPage::clicked);
}

PhotoPage::~PhotoPage()
{
    if (m_ticket)
        m_loader.cancel(m_ticket);
}

void PhotoPage::load()
{
    if (m_ticket || m_failed || !m_image.isNull() || size().isEmpty())
        return;
    const QSize pixels = (QSizeF(size()) * devicePixelRatioF()).toSize();
    m_spin.start();
    m_ticket = m_loader.request(
        m_path, pixels, ThumbnailFit::fit,
        [this](const QImage &image) {
            m_ticket = 0;
            m_spin.stop();
            m_image = image;
            update();
        },
        [this] {
            m_ticket = 0;
            m_spin.stop();
            m_failed = true;
            update();
        });
}

bool PhotoPage::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture && !m_image.isNull()) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            m_magnification = 1;
            return true;
        case Qt::ZoomNativeGesture:
            // The gesture reports the change since its last report.
            m_magnification *= 1 + gesture->value();
            m_scale = PreviewZoom::pinching(m_lastScale, m_magnification);
            update();
            return true;
        case Qt::EndNativeGesture:
            m_scale = m_lastScale = PreviewZoom::settled(m_scale);
            update();
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void PhotoPage::paintEvent(QPaintEvent *)
{
    load();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_failed) {
        painter.setPen(Qt::white);
        painter.setFont(BrandFonts::body());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, tr("This photo can't be shown."));
        return;
    }
    if (m_image.isNull()) {
        paintSpinner(painter, QRectF(rect()).center(), 28, m_angle, BrandColor::brandBlue());
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio) * m_scale;
    const QPointF centre = QRectF(rect()).center();
    painter.drawImage(QRectF(centre - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), m_image);
}

void PhotoPage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_endsDoubleClick = false;
}

void PhotoPage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The release that ends a double click is no click of its own.
    if (std::exchange(m_endsDoubleClick, false))
        return;
    if (rect().contains(event->position().toPoint()))
        m_singleClick.start();
}

void PhotoPage::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_singleClick.stop();
    m_endsDoubleClick = true;
    if (m_image.isNull())
        return;
    m_scale = m_lastScale = PreviewZoom::doubleClicked(m_scale);
    update();
}
