#include "screens/archive_search/faded_control.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

void setEnabledFaded(QWidget &control, bool enabled, qreal fadedOpacity)
{
    control.setEnabled(enabled);
    // No effect at all while enabled: an opaque effect still redirects the
    // control's drawing, and some paths (rendering into an image) lose it.
    if (enabled) {
        control.setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(&control);
    effect->setOpacity(fadedOpacity);
    control.setGraphicsEffect(effect);
}
