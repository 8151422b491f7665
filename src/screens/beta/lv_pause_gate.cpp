#include "screens/beta/lv_pause_gate.h"

#include "gates/pause_gate.h"
#include "screens/beta/beta_paused_view.h"

#include <QStackedLayout>

LVPauseGate::LVPauseGate(PauseGate &gate, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_gate(gate)
    , m_content(content)
    , m_paused(new BetaPausedView(this))
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("pauseGate"));
    m_stack->setStackingMode(QStackedLayout::StackAll);
    m_stack->addWidget(m_content);
    m_stack->addWidget(m_paused);
    connect(&m_gate, &PauseGate::pausedShownChanged, this, &LVPauseGate::showGate);
    showGate();
}

void LVPauseGate::showGate()
{
    const bool shown = m_gate.pausedShown();
    m_content->setEnabled(!shown);
    m_paused->setVisible(shown);
    if (shown) {
        m_stack->setCurrentWidget(m_paused);
        m_paused->raise();
        m_paused->setFocus();
    } else {
        m_stack->setCurrentWidget(m_content);
    }
}
