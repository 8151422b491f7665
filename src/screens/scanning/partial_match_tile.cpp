/*
 * Shows one photo as two stacked children, the picture and a painted overlay, both closed to the
 * mouse so that presses reach the tile itself. The tile and the overlay each hold a copy of the
 * photo, and setSelected() keeps their selection in step. A press starts a timer and ends in at
 * most one signal: longPressed() if the timer runs out, clicked() if the button is released inside
 * before that, or none if the pointer strays.
 */
#include "screens/scanning/partial_match_tile.h"

#include "kit/brand_color.h"
#include "kit/symbols.h"
#include "screens/scanning/partial_section_text.h"
#include "preview/photo_thumbnail.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal corner = 6;

// A dark rounded pill with white content, 3 points in from its corner.
QRectF paintBadge(QPainter &painter, const QPointF &at, bool fromRight, const QString &text, qreal textWidth)
{
    // With fromRight the point is the pill's right edge: at x 97 with content 12 wide, the pill
    // runs from 77 to 97.
    const QRectF pill(fromRight ? at.x() - textWidth - 8 : at.x(), at.y(), textWidth + 8, 14);
    QPainterPath path;
    path.addRoundedRect(pill, 3, 3);
    painter.fillPath(path, QColor(0, 0, 0, 153));
    painter.setPen(Qt::white);
    // The video badge passes no text and paints its camera into the returned rectangle instead.
    if (!text.isEmpty())
        painter.drawText(pill, Qt::AlignCenter, text);
    return pill;
}

// A small video camera, white.
void paintVideoMark(QPainter &painter, const QRectF &box)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // In a box 12 by 9 the body is about 7.9 wide and 5.4 high, and the lens fills the rest after
    // a gap of half a point.
    const QRectF body(box.left(), box.top() + box.height() * 0.2, box.width() * 0.66, box.height() * 0.6);
    painter.drawRoundedRect(body, 1.5, 1.5);
    QPolygonF lens{{body.right() + 0.5, box.center().y()},
                   {box.right(), box.top() + box.height() * 0.2},
                   {box.right(), box.bottom() - box.height() * 0.2}};
    painter.drawPolygon(lens);
}

// Outline, badges and the selection mark, over the picture; clicks pass through.
class TileOverlay : public QWidget {
public:
    TileOverlay(const MatchedPhoto &photo, QWidget *parent)
        : QWidget(parent)
        , m_photo(photo)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setSelected(bool selected)
    {
        m_photo.isSelected = selected;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_photo.isSelected) {
            painter.setPen(QPen(BrandColor::systemGreen(), 2));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), corner, corner);
        }
        QFont reasonFont = font();
        reasonFont.setPixelSize(8);
        // Set before the badge is measured, since the pill's width comes from the painter's
        // current font.
        painter.setFont(reasonFont);
        const QString reason = PartialSectionText::reasonBadge(m_photo.partialReason);
        paintBadge(painter, {3, 3}, false, reason, painter.fontMetrics().horizontalAdvance(reason));
        if (m_photo.isVideo) {
            const QRectF pill = paintBadge(painter, {width() - 3.0, 3}, true, {}, 12);
            paintVideoMark(painter, pill.adjusted(4, 2.5, -4, -2.5));
        }
        // The selection mark, 6 points in from the bottom-right corner.
        const QRectF mark(width() - 6 - 20, height() - 6 - 20, 20, 20);
        if (m_photo.isSelected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawEllipse(mark);
            paintSymbol(painter, u"checkmark.circle.fill", mark.adjusted(-1, -1, 1, 1), BrandColor::systemGreen());
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 102));
            painter.drawEllipse(mark);
            painter.setPen(QPen(BrandColor::withOpacity(BrandColor::muted(), 0.7), 1.6));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(mark.adjusted(1.5, 1.5, -1.5, -1.5));
        }
    }

private:
    MatchedPhoto m_photo;
};

QByteArray pathOf(const MatchedPhoto &photo)
{
    // A photo without an asset gives an empty path.
    return photo.asset ? photo.asset->originalPath : QByteArray();
}

} // namespace

// The picture is created before the overlay because later siblings are stacked on top; swapped,
// the picture would cover the badges.
PartialMatchTile::PartialMatchTile(const MatchedPhoto &photo, ThumbnailLoader &loader, QWidget *parent)
    : QWidget(parent)
    , m_photo(photo)
    , m_picture(new PhotoThumbnail(pathOf(photo), loader, this))
    , m_overlay(new TileOverlay(photo, this))
{
    setObjectName(QStringLiteral("partialTile"));
    setFixedHeight(height);
    setMinimumWidth(10);
    setCursor(Qt::PointingHandCursor);
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picture->setLook(photo.isSelected ? 1.0 : 0.5, corner);
    m_press.setSingleShot(true);
    m_press.setInterval(longPressMs);
    connect(&m_press, &QTimer::timeout, this, [this] {
        // Ends the press, so the release that follows a long press doesn't count as a click too.
        m_pressing = false;
        Q_EMIT longPressed();
    });
}

void PartialMatchTile::setSelected(bool selected)
{
    if (selected == m_photo.isSelected)
        return;
    m_photo.isSelected = selected;
    m_picture->setLook(selected ? 1.0 : 0.5, corner);
    // The constructor makes m_overlay a TileOverlay, which the cast relies on; the header can only
    // name it as a QWidget because the class is local to this source.
    static_cast<TileOverlay *>(m_overlay)->setSelected(selected);
}

// The tile draws nothing itself; its two children cover it.
void PartialMatchTile::paintEvent(QPaintEvent *) {}

void PartialMatchTile::resizeEvent(QResizeEvent *)
{
    // The children overlap, so they are placed by hand instead of by a layout.
    m_picture->setGeometry(rect());
    m_overlay->setGeometry(rect());
}

void PartialMatchTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressing = true;
    m_pressAt = event->position().toPoint();
    m_press.start();
}

void PartialMatchTile::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is the sum of both axes: 6 across and 5 down make 11 and cancel the press,
    // while exactly 10 doesn't. Cancelling drops the click as well as the long press.
    if (m_pressing && (event->position().toPoint() - m_pressAt).manhattanLength() > longPressSlack) {
        m_pressing = false;
        m_press.stop();
    }
}

void PartialMatchTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressing)
        return;
    m_pressing = false;
    m_press.stop();
    // A press near the edge can leave the tile within the allowed slack; released out there, it
    // does nothing.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
