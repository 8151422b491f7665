/*
 * Keeps the full text apart from what QLabel shows, and recomputes the shown text whenever the
 * text, width or font changes. The size hints are measured from the full text.
 */
#include "kit/elided_label.h"

#include "kit/others_text.h"

#include <QEvent>

#include <algorithm>

namespace {
// Room for a few letters and the "…".
constexpr int narrowestLetters = 4;
} // namespace

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget *parent)
    : QLabel(parent)
    , m_mode(mode)
{
    // Markup in the text is shown as written, not interpreted.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_full = text;
    updateGeometry();
    showFitting();
}

QSize ElidedLabel::sizeHint() const
{
    // Measuring the shown text instead would make a label that was once cut keep asking for the
    // narrow width.
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(isolatedText(m_full)) + margins.left() + margins.right(),
            fontMetrics().height() + margins.top() + margins.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    // A text shorter than the few letters asks only for its own width.
    return {std::min(sizeHint().width(), narrowestLetters * fontMetrics().averageCharWidth() + margins.left() + margins.right()),
            sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showFitting();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        showFitting();
    }
}

void ElidedLabel::showFitting()
{
    const int width = contentsRect().width();
    const QString whole = isolatedText(m_full);
    // A text exactly as wide as the label still fits and gets no tool tip.
    const bool cut = fontMetrics().horizontalAdvance(whole) > width;
    setText(cut ? elidedIsolatedText(m_full, fontMetrics(), width, m_mode) : whole);
    setToolTip(cut ? plainToolTip(whole) : QString());
}
