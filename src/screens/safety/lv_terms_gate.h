#pragma once

#include "screens/safety/consent_screen.h"

#include <QWidget>

class QStackedLayout;

// The window's content under the terms gate: while the signed-in user still
// has to accept the terms, the consent screen covers everything and the
// content below is disabled, not only hidden, so neither clicks nor keys
// (Tab included) reach it.
class LVTermsGate : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of the content.
    LVTermsGate(ConsentServices services, QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    ConsentScreen *consentScreen() const { return m_consent; }

private:
    void showGate();

    TermsGate &m_gate;
    QWidget *m_content;
    ConsentScreen *m_consent;
    QStackedLayout *m_stack;
};
