#pragma once

#include <QColor>
#include <QList>
#include <QRectF>

class QPainter;

// The brand's ring mark: four concentric rings around a red disc with a small
// gold disc at its centre, laid out on a 120-by-120 design grid.
namespace BrandMark {

struct Ring {
    qreal radius; // grid units
    qreal width;  // grid units, the stroke centred on the circle
    QColor color;
};

// Outermost first: gold, green, blue, purple.
const QList<Ring> &rings();

// The centre disc: a lighter red on dark backgrounds, brand red otherwise.
QColor centreColor(bool onDark);

constexpr qreal centreDiscDiameter = 37; // grid units
constexpr qreal goldDiscDiameter = 13;   // grid units

// Draws the mark filling `square` (its side is the mark's size); the only
// drawing routine of the mark, so every place shows the same figure.
void paint(QPainter &painter, const QRectF &square, bool onDark);

} // namespace BrandMark
