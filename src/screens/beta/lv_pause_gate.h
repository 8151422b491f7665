#pragma once

#include "kit/cover_gate.h"

class BetaPausedView;
class PauseGate;

// The window's content under the kill switch: while the gate says the
// service is paused, the paused screen covers everything. It can't be
// dismissed: a closable notice would pause nothing.
class LVPauseGate : public CoverGate {
    Q_OBJECT
public:
    // Takes ownership of the content.
    LVPauseGate(PauseGate &gate, QWidget *content, QWidget *parent = nullptr);

    BetaPausedView *pausedView() const;

private:
    PauseGate &m_gate;
};
