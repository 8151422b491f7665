/*
 * Enables or disables a control and sets its opacity to match, keeping one opacity effect on it
 * between calls.
 */
#include "mac_archive/faded_control.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

void setEnabledFaded(QWidget &control, bool enabled, qreal fadedOpacity)
{
    control.setEnabled(enabled);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(control.graphicsEffect());
    if (!effect) {
        // A widget holds one graphics effect, so installing this deletes one of another kind.
        effect = new QGraphicsOpacityEffect(&control);
        control.setGraphicsEffect(effect);
    }
    // At full opacity the effect draws the control directly.
    effect->setOpacity(enabled ? 1.0 : fadedOpacity);
}
