#pragma once

#include "model/mac_event.h"

#include <QGraphicsOpacityEffect>
#include <QStringList>
#include <QWidget>

// What the archive screen's tests read back: how opaque a faded control is
// drawn (1 without an effect) and the ids of a list of events, in order.
inline qreal opacityOf(const QWidget &widget)
{
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(widget.graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

inline QStringList ids(const QList<MacEvent> &events)
{
    QStringList out;
    for (const MacEvent &e : events)
        out << e.id;
    return out;
}
