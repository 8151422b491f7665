/*
 * Keeps the paused screen over the content in step with the pause gate.
 */
#include "screens/beta/lv_pause_gate.h"

#include "gates/pause_gate.h"
#include "screens/beta/beta_paused_view.h"

LVPauseGate::LVPauseGate(PauseGate &gate, QWidget *content, QWidget *parent)
    : CoverGate(content, new BetaPausedView, parent)
    , m_gate(gate)
{
    setObjectName(QStringLiteral("pauseGate"));
    connect(&m_gate, &PauseGate::pausedShownChanged, this, [this] { setShut(m_gate.pausedShown()); });
    // The signal reports later changes; this call covers a pause already in force at construction.
    setShut(m_gate.pausedShown());
}

BetaPausedView *LVPauseGate::pausedView() const
{
    return static_cast<BetaPausedView *>(cover());
}
