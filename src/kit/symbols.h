#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The few system symbols the kit shows, drawn as vectors so they stay crisp at
// any size and device pixel ratio and look the same on every desktop.
enum class Symbol {
    XMark,               // a close cross
    ChevronUp,
    ChevronDown,
    CheckmarkCircleFill, // a filled disc with a check cut out of it
    MagnifyingGlass,
    ShareArrow,          // a tray with an arrow leaving it
    Checkmark,
    QuestionmarkCircleFill, // a filled disc with a question mark cut out of it
    VideoFill,           // a filled camera body with its lens cone
    ExpandArrows,        // two arrows pointing out to opposite corners
};

// Draws the symbol centred in the box, as large as the box's shorter side,
// with strokes of `weight` times the regular stroke.
void paintSymbol(QPainter &painter, Symbol symbol, const QRectF &box, const QColor &color, qreal weight = 1.0);
