#pragma once

#include "kit/symbols.h"

#include <QColor>
#include <QMetaType>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

// A small capsule in a year header: a symbol and a word, tinted.
struct YearPill {
    QString text;
    QString icon; // the design's symbol name
    QColor tint;

    QSizeF size() const;
    // Draws the pill with its left edge at `left.x()`, centred on `left.y()`.
    void paint(QPainter &painter, const QPointF &left) const;
};
Q_DECLARE_METATYPE(YearPill)

// The badge of a year the user has worked through: "uploaded" wins over
// "searched"; a year with neither shows nothing.
std::optional<YearPill> yearBadge(bool searched, bool uploaded);
