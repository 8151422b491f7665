/*
 * Draws a push button entirely by hand: fill, outline, focus ring, then a symbol or spinner and
 * the label as one centred group. The setters store state and ask for a repaint, and those that
 * can change the width also call updateGeometry so the layout asks for the size again. The size
 * hint and the painting both take the leading space from symbolRoom, so the room asked for matches
 * the room used. While busy, a timer advances the spinner one step per tick.
 */
#include "kit/fill_button.h"

#include "kit/activity_spinner.h"
#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

FillButton::FillButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
    , m_fill(BrandColor::card())
    , m_label(BrandColor::brandBlue())
{
    setFont(BrandFonts::archivo(14, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    // Inside a dialog a push button is auto-default unless told otherwise, and Return pressed in
    // another field could then trigger it.
    setAutoDefault(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FillButton::keyPressEvent(QKeyEvent *event)
{
    // The base class sees the key only when pressOnReturn reports that it did not handle it, so
    // one key press is not acted on twice.
    if (!pressOnReturn(*this, event))
        QPushButton::keyPressEvent(event);
}

void FillButton::setColors(const QColor &fill, const QColor &label)
{
    if (m_fill == fill && m_label == label)
        return;
    m_fill = fill;
    m_label = label;
    update();
}

void FillButton::setOutline(const QColor &color)
{
    m_outline = color;
    update();
}

void FillButton::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void FillButton::setLeadingSymbol(const QString &name)
{
    m_symbol = name;
    updateGeometry();
    update();
}

void FillButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        m_spinnerTimer.start(ActivitySpinner::stepMilliseconds, this);
    else
        m_spinnerTimer.stop();
    // A button without a symbol grows by symbolRoom when the spinner appears and shrinks again
    // afterwards; with a symbol the width stays the same.
    updateGeometry();
    update();
}

void FillButton::timerEvent(QTimerEvent *event)
{
    // The base button runs timers of its own, so other ids must be passed on. The step wraps to 0
    // after the last spoke.
    if (event->timerId() != m_spinnerTimer.timerId())
        return QPushButton::timerEvent(event);
    m_spinnerStep = (m_spinnerStep + 1) % ActivitySpinner::spokes;
    update();
}

qreal FillButton::symbolSide() const
{
    // Needs a font sized in pixels, since pixelSize() is -1 for one sized in points. At 14 pixels,
    // 19.6 rounds to 20, and symbolRoom adds the gap of 8 to make 28.
    return m_symbol.isEmpty() && !m_busy ? 0 : std::round(font().pixelSize() * 1.4);
}

qreal FillButton::symbolRoom() const
{
    return m_symbol.isEmpty() && !m_busy ? 0 : symbolSide() + 8;
}

QSize FillButton::sizeHint() const
{
    // Fractional widths, rounded up: a whole-pixel advance can be a fraction
    // narrower than the drawn text, and the label would then be elided.
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(symbolRoom() + metrics.horizontalAdvance(text()))),
                 std::max(fontMetrics().height(), int(std::ceil(symbolSide()))))
        .grownBy(m_padding);
}

QSize FillButton::minimumSizeHint() const
{
    // Leaves out the text and symbol widths, so a layout may squeeze the button well below its
    // size hint; paintEvent then elides the label.
    const QFontMetrics metrics(font());
    return QSize(metrics.height(), metrics.height()).grownBy(m_padding);
}

void FillButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The outline and the focus ring are 2 wide and centred on this path, so an inset of 1 keeps
    // them from being cut off at the widget's edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), m_radius, m_radius);
    painter.fillPath(shape, isDown() ? m_fill.darker(108) : m_fill);
    if (m_outline.isValid())
        painter.strokePath(shape, QPen(m_outline, 2));
    // Keyboard focus shows as a ring; a mouse click does not draw it.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
        painter.strokePath(shape, QPen(BrandColor::brandGold(), 2));
    // The symbol and the text are centred together; the text gives way first.
    const QRectF content = QRectF(rect()).marginsRemoved(QMarginsF(m_padding));
    const QFontMetricsF metrics(font());
    // In a button 200 wide the content is 172, and a symbol room of 28 leaves 144 for text. Text
    // 60 wide gives a group of 88 starting at 56, with the text itself at 84. The lower bound of 0
    // covers a button narrower than its symbol and padding.
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, std::max(0.0, content.width() - symbolRoom()));
    const qreal labelWidth = symbolRoom() + metrics.horizontalAdvance(shown);
    const qreal left = content.center().x() - labelWidth / 2;
    const QRectF lead(left, content.center().y() - symbolSide() / 2, symbolSide(), symbolSide());
    if (m_busy)
        ActivitySpinner::paint(painter, lead.center(), lead.width() * 0.8, m_spinnerStep, m_label);
    else if (!m_symbol.isEmpty())
        paintSymbol(painter, m_symbol, lead, m_label);
    painter.setPen(m_label);
    painter.setFont(font());
    painter.drawText(QRectF(left + symbolRoom(), content.top(), labelWidth - symbolRoom(), content.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

FillButton *wideButton(const QString &text, const QString &symbol, const QString &objectName, const QColor &fill,
                       const QColor &label)
{
    // Created without a parent: the caller owns it until a layout or parent takes it.
    auto *button = new FillButton(text);
    button->setObjectName(objectName);
    button->setLeadingSymbol(symbol);
    button->setColors(fill, label);
    button->setCornerRadius(12);
    button->setMinimumHeight(44);
    return button;
}
