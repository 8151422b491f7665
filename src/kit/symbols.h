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
    ExclamationTriangleFill, // a filled warning triangle with the mark cut out
    ArrowUpRightSquare,  // a rounded square with an arrow leaving its corner
    Checkmark,
    QuestionmarkCircleFill, // a filled disc with a question mark cut out of it
    VideoFill,           // a filled camera body with its lens cone
    ExpandArrows,        // two arrows pointing out to opposite corners
    Circle,              // an empty ring: a choice not taken
    XMarkCircleFill,     // a filled disc with a cross cut out of it
    PersonCircleFill,    // a filled disc with a person's head and shoulders cut out of it
    PersonTwoSlash,      // two people struck through: nobody to show
    MessageFill,         // a filled speech bubble
    PersonBadgePlus,     // a person in a ring with a plus badge at the lower right
};

// Draws the symbol centred in the box, as large as the box's shorter side,
// with strokes of `weight` times the regular stroke.
void paintSymbol(QPainter &painter, Symbol symbol, const QRectF &box, const QColor &color, qreal weight = 1.0);
