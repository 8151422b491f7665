#pragma once

#include "kit/symbols.h"

#include <QColor>
#include <QWidget>

// One symbol as a widget of a fixed square size, for the large symbols that
// head a screen or an empty state.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(Symbol symbol, int side, const QColor &color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Symbol m_symbol;
    QColor m_color;
};
