#include "kit/brand_button.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/symbols.h"

#include <QPaintEngine>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal cornerRadius = 10;
constexpr qreal secondaryOutline = 2;
constexpr qreal dashedOutline = 1.5;
constexpr qreal pressedOpacity = 0.7;

qreal labelSize(BrandButton::Style style)
{
    switch (style) {
    case BrandButton::Style::Link:
        return 12;
    case BrandButton::Style::Capsule:
        return 13;
    default:
        return 14;
    }
}
} // namespace

BrandButton::BrandButton(Style style, const QString &text, QWidget *parent)
    : QPushButton(text, parent)
    , m_style(style)
{
    setFont(BrandFonts::archivo(labelSize(style), QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // No button becomes a sheet's default by taking the focus or by coming
    // first: a sheet names its main action. Return on the focused button is
    // `pressOnReturn`'s.
    setAutoDefault(false);
    if (style == Style::DashedAdd)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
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
    case Style::Capsule:
        return {12, 7, 12, 7};
    case Style::DashedAdd:
        return {12, 12, 12, 12};
    case Style::Link:
        break;
    }
    return {};
}

void BrandButton::setSymbol(const QString &name)
{
    if (name == m_symbol)
        return;
    m_symbol = name;
    updateGeometry();
    update();
}

// The dashed add button's symbol is larger than its text, as the design has
// it; elsewhere the symbol matches the text.
qreal BrandButton::symbolSide() const
{
    if (m_symbol.isEmpty())
        return 0;
    return m_style == Style::DashedAdd ? 22 : std::round(font().pixelSize() * 1.3);
}

int BrandButton::symbolSpacing() const
{
    if (m_symbol.isEmpty())
        return 0;
    return m_style == Style::DashedAdd ? 10 : 6;
}

QSize BrandButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const QMargins pad = padding();
    const qreal side = symbolSide();
    const QSize label(int(std::ceil(side + symbolSpacing() + metrics.horizontalAdvance(text()))),
                      std::max(fontMetrics().height(), int(std::ceil(side))));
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
    qreal opacity = isEnabled() ? 1.0 : m_disabledOpacity;
    // The outlined styles dim as a whole while pressed, outline and text
    // with the fill, so it shows on paper as well as on white; the primary
    // dims its fill, the link its text.
    if (isDown() && m_style != Style::Primary && m_style != Style::Link)
        opacity *= pressedOpacity;
    if (opacity >= 1.0) {
        paintFace(painter);
        return;
    }
    // Drawn once at full strength and then laid down faded, so where the
    // outline crosses the fill the two don't add up.
    // The engine's device is the real target, also when the widget is
    // rendered into an image of another pixel ratio.
    const qreal ratio = painter.paintEngine()->paintDevice()->devicePixelRatioF();
    QImage face(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    face.setDevicePixelRatio(ratio);
    face.fill(Qt::transparent);
    {
        QPainter facePainter(&face);
        paintFace(facePainter);
    }
    painter.setOpacity(opacity);
    painter.drawImage(QPointF(0, 0), face);
}

void BrandButton::paintFace(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const bool pressed = isDown();
    const QRectF area = QRectF(rect());
    QColor textColor = BrandColor::brandBlue();
    Qt::Alignment alignment = Qt::AlignCenter;
    qreal ringRadius = cornerRadius;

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
        painter.fillPath(shape, BrandColor::card());
        painter.strokePath(shape, QPen(BrandColor::brandBlue(), secondaryOutline));
        break;
    }
    case Style::Capsule: {
        const QRectF outline = area.adjusted(0.5, 0.5, -0.5, -0.5);
        ringRadius = outline.height() / 2;
        QPainterPath shape;
        shape.addRoundedRect(outline, ringRadius, ringRadius);
        painter.fillPath(shape, BrandColor::paper());
        painter.strokePath(shape, QPen(BrandColor::hairline(), 1));
        textColor = BrandColor::ink();
        break;
    }
    case Style::DashedAdd: {
        const QRectF outline = area.adjusted(dashedOutline / 2, dashedOutline / 2, -dashedOutline / 2,
                                             -dashedOutline / 2);
        QPainterPath shape;
        shape.addRoundedRect(outline, cornerRadius, cornerRadius);
        // Dash lengths of a QPen are in multiples of its width.
        QPen dashes(BrandColor::withOpacity(BrandColor::brandBlue(), 0.5), dashedOutline);
        dashes.setDashPattern({5 / dashedOutline, 4 / dashedOutline});
        painter.strokePath(shape, dashes);
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
        break;
    }
    case Style::Link:
        textColor = BrandColor::withOpacity(BrandColor::brandBlue(), pressed ? 0.6 : 1.0);
        break;
    }

    // Keyboard focus shows as a soft ring; a mouse click does not draw it.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        QPainterPath ring;
        ring.addRoundedRect(area.adjusted(1, 1, -1, -1), ringRadius, ringRadius);
        painter.strokePath(ring, QPen(BrandColor::withOpacity(BrandColor::brandGold(), 0.9), 2));
    }

    // The symbol and the text sit together, centred or from the left edge.
    const QRectF content = area.marginsRemoved(QMarginsF(padding()));
    const QFontMetricsF metrics(font());
    const qreal side = symbolSide();
    const qreal labelWidth = std::min(content.width(), side + symbolSpacing() + metrics.horizontalAdvance(text()));
    const qreal left = alignment & Qt::AlignLeft ? content.left() : content.center().x() - labelWidth / 2;
    if (side > 0)
        paintSymbol(painter, m_symbol, QRectF(left, content.center().y() - side / 2, side, side), textColor);
    painter.setFont(font());
    painter.setPen(textColor);
    const QRectF textBox(left + side + symbolSpacing(), content.top(), labelWidth - side - symbolSpacing(),
                         content.height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
