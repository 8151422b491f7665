#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QRectF>
#include <QStringView>
#include <QWidget>

class QPainter;

// The design's system symbols, named as the design names them
// ("checkmark.circle.fill", "gearshape", "externaldrive.fill"), drawn from
// one bundled symbol font (Material Symbols Rounded). Each name maps to one
// glyph in one table (symbols.cpp); the glyph is filled as a vector path, so
// it is crisp at any size and device pixel ratio and looks the same on every
// desktop.

// Whether the table maps the name to a glyph that the bundled font holds.
bool hasSymbol(QStringView name);

// Draws the symbol centred in the box, its design square as large as the
// box's shorter side. An unknown name draws nothing.
void paintSymbol(QPainter &painter, QStringView name, const QRectF &box, const QColor &color);

// The symbol as an icon for actions and tool buttons, drawn anew at every
// size and device pixel ratio; disabled, it is drawn at half opacity.
QIcon symbolIcon(const QString &name, const QColor &color);

// A symbol on its own, as a fixed-size part of a layout (a row's icon, a
// card's large symbol). It is decoration: the control or text beside it
// carries the accessible name.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(const QString &name, int side, const QColor &color, QWidget *parent = nullptr);

    QString symbol() const { return m_name; }
    void setSymbol(const QString &name);
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QColor m_color;
};

// A one-line label led by a symbol ("bolt.fill" before "Ready"): the symbol
// is a little taller than the text, in the text's colour unless given one.
// The text stays the label's text, for tests and screen readers alike.
class SymbolLabel : public QLabel {
    Q_OBJECT
public:
    explicit SymbolLabel(QWidget *parent = nullptr);

    // An empty name shows the text alone.
    void setSymbol(const QString &name);
    QString symbol() const { return m_name; }
    // An invalid colour follows the text's colour.
    void setSymbolColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    qreal symbolSide() const;
    void updateIndent();

    QString m_name;
    QColor m_color;
};

// A plain-text SymbolLabel in one of the page styles.
SymbolLabel *symbolText(const QString &symbol, const QString &text, const QFont &font, const QColor &color,
                        QWidget *parent = nullptr);
