/*
 * Paints one upload destination row by hand instead of building it from child widgets. The kind
 * given at construction makes the row either an enabled, checkable button with a tick box or a
 * disabled row with a padlock, and the place picks the symbol in the blue disc. The tick itself
 * lives in QAbstractButton: painting asks isChecked() and keeps no copy. Painting moves from left
 * to right, pushing x past each part, and the two text lines get the width that is left.
 */
#include "upload/destination_row.h"

#include "kit/brand_color.h"
#include "kit/others_text.h"
#include "upload/upload_type.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// sizeHint() and paintEvent() both build on these, so a change moves the row height and the
// drawing together.
constexpr int kPadding = 10;
constexpr int kMarkSide = 20;
constexpr int kSymbolSide = 22;

// The personal Drive's person or an archive's folder, in a brand-blue disc.
void paintPlace(QPainter &painter, const QRectF &box, DestinationRow::Place place)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(BrandColor::brandBlue());
    painter.drawEllipse(box);
    painter.setBrush(Qt::white);
    const QPointF c = box.center();
    const qreal s = box.width();
    if (place == DestinationRow::Place::personal) {
        painter.drawEllipse(QPointF(c.x(), c.y() - s * 0.12), s * 0.15, s * 0.15);
        // The shoulders are an ellipse that runs over the edge: in a box of 22 they end 10.6 below
        // the centre, while the inset disc has a radius of 10. The intersection trims them so that
        // no white spills out of the blue.
        QPainterPath body;
        body.addEllipse(QRectF(c.x() - s * 0.27, c.y() + s * 0.08, s * 0.54, s * 0.4));
        QPainterPath disc;
        disc.addEllipse(box.adjusted(1, 1, -1, -1));
        painter.drawPath(body.intersected(disc));
    } else {
        QPainterPath folder;
        folder.addRoundedRect(QRectF(c.x() - s * 0.27, c.y() - s * 0.14, s * 0.54, s * 0.34), 1.5, 1.5);
        folder.addRoundedRect(QRectF(c.x() - s * 0.27, c.y() - s * 0.22, s * 0.22, s * 0.12), 1.5, 1.5);
        // The tab and the body overlap by a thin strip. With the path's default odd-even filling
        // that strip would stay blue; simplified() merges the two shapes into one outline.
        painter.drawPath(folder.simplified());
    }
}

// A ticked box in green or an empty one in muted grey.
void paintTick(QPainter &painter, const QRectF &box, bool on)
{
    QPainterPath square;
    square.addRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    if (!on) {
        painter.strokePath(square, QPen(BrandColor::withOpacity(BrandColor::muted(), 0.4), 1.6));
        return;
    }
    painter.fillPath(square, BrandColor::brandGreen());
    QPainterPath check;
    check.moveTo(box.left() + box.width() * 0.27, box.top() + box.height() * 0.52);
    check.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.68);
    check.lineTo(box.left() + box.width() * 0.74, box.top() + box.height() * 0.34);
    painter.strokePath(check, QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// A padlock in muted grey.
void paintLock(QPainter &painter, const QRectF &box)
{
    const QColor color = BrandColor::withOpacity(BrandColor::muted(), 0.4);
    const QRectF body(box.left() + box.width() * 0.2, box.top() + box.height() * 0.45, box.width() * 0.6, box.height() * 0.45);
    QPainterPath shackle;
    shackle.moveTo(body.left() + body.width() * 0.2, body.top());
    // The sweep of -180 goes clockwise from the left end over the top to the right end; a positive
    // sweep would make the bow hang down into the body.
    shackle.arcTo(QRectF(body.left() + body.width() * 0.2, box.top() + box.height() * 0.12, body.width() * 0.6,
                         box.height() * 0.62),
                  180, -180);
    painter.strokePath(shackle, QPen(color, 1.8));
    QPainterPath lockBody;
    lockBody.addRoundedRect(body, 2, 2);
    painter.fillPath(lockBody, color);
}
} // namespace

DestinationRow::DestinationRow(Kind kind, Place place, QString title, QString subtitle, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_place(place)
    , m_title(std::move(title))
    , m_subtitle(std::move(subtitle))
{
    // A disabled button takes no clicks, so a locked row cannot be toggled by the user.
    setCheckable(kind == Kind::choice);
    setEnabled(kind == Kind::choice);
    setCursor(kind == Kind::choice ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAccessibleName(m_title);
    setToolTip(plainToolTip(isolatedText(m_title)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DestinationRow::setTexts(const QString &title, const QString &subtitle)
{
    // Equal texts leave early and cause no repaint. Otherwise the accessible name and the tooltip
    // must follow the title here just as in the constructor. The size hint does not depend on the
    // texts, so update() is enough.
    if (title == m_title && subtitle == m_subtitle)
        return;
    m_title = title;
    m_subtitle = subtitle;
    setAccessibleName(m_title);
    setToolTip(plainToolTip(isolatedText(m_title)));
    update();
}

QSize DestinationRow::sizeHint() const
{
    // The height is the two text lines with a gap of 2, or the symbol if that is taller, plus the
    // padding twice. Line heights of 18 and 13 give 33, and a row of 53.
    const int text = QFontMetrics(UploadType::subheadline(QFont::Bold)).height() + QFontMetrics(UploadType::caption2()).height() + 2;
    return QSize(240, std::max(text, kSymbolSide) + 2 * kPadding);
}

void DestinationRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), 8, 8);
    // An unticked choice gets no fill, so the parent's background shows through.
    if (m_kind == Kind::locked)
        painter.fillPath(background, BrandColor::card());
    else if (isChecked())
        painter.fillPath(background, BrandColor::withOpacity(BrandColor::muted(), 0.1));

    const QRect inner = rect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
    int x = inner.left();
    // QRect::center() works in whole pixels. In a row 53 high the inner part runs from 10 to 42,
    // its centre comes out as 26, and the added half gives the true middle of 26.5.
    const qreal middle = inner.center().y() + 0.5;
    if (m_kind == Kind::choice) {
        paintTick(painter, QRectF(x, middle - kMarkSide / 2.0, kMarkSide, kMarkSide), isChecked());
        x += kMarkSide + 10;
    }
    paintPlace(painter, QRectF(x, middle - kSymbolSide / 2.0, kSymbolSide, kSymbolSide), m_place);
    x += kSymbolSide + 10;
    int right = inner.right();
    if (m_kind == Kind::locked) {
        paintLock(painter, QRectF(right - 16, middle - 8, 16, 16));
        // The padlock's 16 and a gap of 10, so that long texts are cut off before it.
        right -= 26;
    }

    const QFont titleFont = UploadType::subheadline(QFont::Bold);
    const QFont subtitleFont = UploadType::caption2();
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    // A very narrow row would make this negative, so it stops at zero.
    const int width = std::max(0, right - x);
    const int top = int(middle - (titleMetrics.height() + subtitleMetrics.height() + 2) / 2.0);
    painter.setFont(titleFont);
    painter.setPen(BrandColor::ink());
    painter.drawText(QRect(x, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     elidedIsolatedText(m_title, titleMetrics, width));
    painter.setFont(subtitleFont);
    painter.setPen(BrandColor::withOpacity(BrandColor::muted(), 0.6));
    painter.drawText(QRect(x, top + titleMetrics.height() + 2, width, subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, elidedIsolatedText(m_subtitle, subtitleMetrics, width));
}
