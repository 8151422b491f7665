#pragma once

#include <QtGlobal>

class QWidget;

// Enables or disables a control and draws it at `fadedOpacity` while it is
// disabled: the brand's buttons have no disabled look of their own.
void setEnabledFaded(QWidget &control, bool enabled, qreal fadedOpacity);
