/*
 * Paints one symbol over the whole of a fixed square; mouse events pass through to the widget
 * beneath it.
 */
#include "kit/symbol_view.h"

#include <QPainter>

SymbolView::SymbolView(Symbol symbol, int side, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_color(color)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSymbol(painter, m_symbol, rect(), m_color);
}
