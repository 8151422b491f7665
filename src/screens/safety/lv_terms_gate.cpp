/*
 * Keeps the consent screen shut over the content for as long as the terms gate says consent is to
 * be shown.
 */
#include "screens/safety/lv_terms_gate.h"

#include "gates/terms_gate.h"

LVTermsGate::LVTermsGate(ConsentServices services, QWidget *content, QWidget *parent)
    : CoverGate(content, new ConsentScreen(services), parent)
    , m_gate(services.gate)
{
    setObjectName(QStringLiteral("termsGate"));
    connect(&m_gate, &TermsGate::consentShownChanged, this, [this] { setShut(m_gate.consentShown()); });
    // The signal reports later changes only, so the state at construction is applied here.
    setShut(m_gate.consentShown());
}

ConsentScreen *LVTermsGate::consentScreen() const
{
    return static_cast<ConsentScreen *>(cover());
}

void LVTermsGate::focusCover()
{
    consentScreen()->focusMainAction();
}
