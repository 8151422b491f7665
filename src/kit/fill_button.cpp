#include "kit/fill_button.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kSymbolGap = 6;
} // namespace

FillButton::FillButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
    , m_fill(BrandColor::card())
    , m_label(BrandColor::brandBlue())
{
    setFont(BrandFonts::archivo(14, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FillButton::setColors(const QColor &fill, const QColor &label)
{
    if (m_fill == fill && m_label == label)
        return;
    m_fill = fill;
    m_label = label;
    update();
}

void FillButton::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void FillButton::setLeadingGlyph(const QString &glyph)
{
    m_glyph = glyph;
    updateGeometry();
    update();
}

void FillButton::setLeadingSymbol(std::optional<Symbol> symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

int FillButton::symbolSide() const
{
    return m_symbol ? fontMetrics().height() : 0;
}

QString FillButton::labelText() const
{
    return m_glyph.isEmpty() ? text() : m_glyph + QStringLiteral("  ") + text();
}

QSize FillButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int symbol = m_symbol ? symbolSide() + kSymbolGap : 0;
    return QSize(symbol + metrics.horizontalAdvance(labelText()), metrics.height()).grownBy(m_padding);
}

QSize FillButton::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.height(), metrics.height()).grownBy(m_padding);
}

void FillButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), m_radius, m_radius);
    painter.fillPath(shape, isDown() ? m_fill.darker(108) : m_fill);
    // Keyboard focus shows as a ring; a mouse click does not draw it.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
        painter.strokePath(shape, QPen(BrandColor::brandGold(), 2));
    painter.setPen(m_label);
    painter.setFont(font());
    QRect label = rect().marginsRemoved(m_padding);
    if (m_symbol) {
        // The symbol and the text are centred together.
        const int side = symbolSide();
        const int textWidth = std::min(fontMetrics().horizontalAdvance(labelText()), label.width() - side - kSymbolGap);
        const int left = label.left() + (label.width() - side - kSymbolGap - textWidth) / 2;
        paintSymbol(painter, *m_symbol, QRectF(left, label.center().y() - side / 2.0 + 0.5, side, side), m_label);
        label.setLeft(left + side + kSymbolGap);
        painter.setPen(m_label);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(labelText(), Qt::ElideRight, label.width()));
        return;
    }
    painter.drawText(label, Qt::AlignCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(labelText(), Qt::ElideRight, label.width()));
}
