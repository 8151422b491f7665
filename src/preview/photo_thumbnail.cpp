/*
 * Painting drives the loading: a paint that finds no image, or one of the wrong size, takes it
 * from the loader's cache or asks for it and draws the spinner meanwhile. The ticket is the one
 * sign of a waiting request, so a cancelled thumbnail simply asks again at its next paint.
 */
#include "preview/photo_thumbnail.h"

#include "kit/brand_color.h"
#include "kit/spinner.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

PhotoThumbnail::PhotoThumbnail(QByteArray path, ThumbnailLoader &loader, QWidget *parent)
    : QWidget(parent)
    , m_path(std::move(path))
    , m_loader(loader)
{
    m_spin.setInterval(40);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees make a turn in 480 ms; 330 + 30 wraps to 0.
        m_angle = std::fmod(m_angle + 30, 360);
        update();
    });
}

PhotoThumbnail::~PhotoThumbnail()
{
    // The waiting callback captures this widget, so it is withdrawn before the members go.
    cancel();
}

void PhotoThumbnail::setLook(qreal opacity, qreal cornerRadius)
{
    m_opacity = opacity;
    m_radius = cornerRadius;
    update();
}

QSize PhotoThumbnail::pixels() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

void PhotoThumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(rect(), m_radius, m_radius);
    painter.setClipPath(clip);
    // After a resize or a change of pixel ratio the old image is still drawn while one of the new
    // size is asked for.
    if (m_image.isNull() || m_image.size() != pixels())
        load();
    if (m_image.isNull()) {
        painter.fillRect(rect(), Qt::white);
        paintSpinner(painter, QRectF(rect()).center(), 16, m_angle, BrandColor::brandBlue());
        return;
    }
    painter.setOpacity(m_opacity);
    // Fill the frame, keeping the aspect, centred (the image may be from an
    // earlier size while a better one loads).
    const QSizeF drawn = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    // A 200×100 image in a 100×100 widget is drawn from x = -50, and the clip cuts 50 from each
    // side.
    painter.drawImage(QRectF(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn),
                      m_image);
}

void PhotoThumbnail::load()
{
    // One request at a time, even if the size has changed since; the paint after its arrival
    // compares sizes again.
    if (m_ticket || pixels().isEmpty())
        return;
    if (std::optional<QImage> cached = m_loader.cached(m_path, pixels(), ThumbnailFit::fill)) {
        m_image = *cached;
        return;
    }
    watchScrolling();
    m_spin.start();
    m_ticket = m_loader.request(m_path, pixels(), ThumbnailFit::fill, [this](const QImage &image) {
        m_ticket = 0;
        m_spin.stop();
        m_image = image;
        update();
    });
}

void PhotoThumbnail::cancel()
{
    if (!m_ticket)
        return;
    m_loader.cancel(m_ticket);
    m_ticket = 0;
    m_spin.stop();
}

void PhotoThumbnail::hideEvent(QHideEvent *event)
{
    cancel();
    QWidget::hideEvent(event);
}

void PhotoThumbnail::cancelIfAway()
{
    if (m_ticket && visibleRegion().isEmpty())
        cancel();
}

void PhotoThumbnail::watchScrolling()
{
    if (m_watching)
        return;
    // Only the nearest scroll area is watched. Where none is found the flag stays false, and the
    // next request looks again.
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(ancestor)) {
            for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
                connect(bar, &QScrollBar::valueChanged, this, &PhotoThumbnail::cancelIfAway);
            m_watching = true;
            return;
        }
    }
}
