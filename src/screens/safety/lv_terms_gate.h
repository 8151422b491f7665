#pragma once

#include "kit/cover_gate.h"
#include "screens/safety/consent_screen.h"

// The window's content under the terms gate: while the signed-in user still
// has to accept the terms, the consent screen covers everything.
class LVTermsGate : public CoverGate {
    Q_OBJECT
public:
    // Takes ownership of the content.
    LVTermsGate(ConsentServices services, QWidget *content, QWidget *parent = nullptr);

    ConsentScreen *consentScreen() const;

protected:
    void focusCover() override;

private:
    TermsGate &m_gate;
};
