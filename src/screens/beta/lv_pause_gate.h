#pragma once

#include <QWidget>

class BetaPausedView;
class PauseGate;
class QStackedLayout;

// The window's content under the kill switch: while the gate says the
// service is paused, the paused screen covers everything and the content
// below is disabled, so neither clicks nor keys reach it. It can't be
// dismissed: a closable notice would pause nothing.
class LVPauseGate : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of the content.
    LVPauseGate(PauseGate &gate, QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    BetaPausedView *pausedView() const { return m_paused; }

private:
    void showGate();

    PauseGate &m_gate;
    QWidget *m_content;
    BetaPausedView *m_paused;
    QStackedLayout *m_stack;
};
