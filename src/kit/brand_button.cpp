#include "kit/brand_button.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal cornerRadius = 10;
constexpr qreal secondaryOutline = 2;
} // namespace

BrandButton::BrandButton(Style style, const QString &text, QWidget *parent)
    : QPushButton(text, parent)
    , m_style(style)
{
    setFont(BrandFonts::archivo(style == Style::Link ? 12 : 14, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // No button becomes a sheet's default by taking the focus or by coming
    // first: a sheet names its main action. Return on the focused button is
    // `pressOnReturn`'s.
    setAutoDefault(false);
}

bool pressOnReturn(QAbstractButton &button, QKeyEvent *event)
{
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) || !button.isEnabled())
        return false;
    if ((event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) != Qt::NoModifier)
        return false;
    event->accept();
    button.click();
    return true;
}

void BrandButton::keyPressEvent(QKeyEvent *event)
{
    if (!pressOnReturn(*this, event))
        QPushButton::keyPressEvent(event);
}

QMargins BrandButton::padding() const
{
    switch (m_style) {
    case Style::Primary:
        return {18, 10, 18, 10};
    case Style::Secondary:
        return {16, 9, 16, 9};
    case Style::Link:
        break;
    }
    return {};
}

QSize BrandButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins pad = padding();
    const QSize label(metrics.horizontalAdvance(text()), metrics.height());
    return label.grownBy(pad).expandedTo(minimumSize());
}

QSize BrandButton::minimumSizeHint() const
{
    return sizeHint();
}

void BrandButton::setDisabledOpacity(qreal opacity)
{
    m_disabledOpacity = opacity;
    update();
}

void BrandButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(m_disabledOpacity);
    const bool pressed = isDown();
    const QRectF area = QRectF(rect());
    QColor textColor = BrandColor::brandBlue();

    switch (m_style) {
    case Style::Primary: {
        QPainterPath shape;
        shape.addRoundedRect(area, cornerRadius, cornerRadius);
        painter.fillPath(shape, BrandColor::withOpacity(BrandColor::brandBlue(), pressed ? 0.8 : 1.0));
        textColor = Qt::white;
        break;
    }
    case Style::Secondary: {
        // The outline is drawn inside the button's rectangle so nothing is clipped.
        const QRectF outline = area.adjusted(secondaryOutline / 2, secondaryOutline / 2,
                                             -secondaryOutline / 2, -secondaryOutline / 2);
        QPainterPath shape;
        shape.addRoundedRect(outline, cornerRadius, cornerRadius);
        painter.fillPath(shape, BrandColor::withOpacity(BrandColor::card(), pressed ? 0.7 : 1.0));
        painter.strokePath(shape, QPen(BrandColor::brandBlue(), secondaryOutline));
        break;
    }
    case Style::Link:
        textColor = BrandColor::withOpacity(BrandColor::brandBlue(), pressed ? 0.6 : 1.0);
        break;
    }

    // Keyboard focus shows as a soft ring; a mouse click does not draw it.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        QPainterPath ring;
        ring.addRoundedRect(area.adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
        painter.strokePath(ring, QPen(BrandColor::withOpacity(BrandColor::brandGold(), 0.9), 2));
    }

    painter.setFont(font());
    painter.setPen(textColor);
    painter.drawText(area.marginsRemoved(QMarginsF(padding())), Qt::AlignCenter | Qt::TextSingleLine, text());
}
