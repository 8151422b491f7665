#include "screens/safety/lv_terms_gate.h"

#include "gates/terms_gate.h"

#include <QStackedLayout>

LVTermsGate::LVTermsGate(ConsentServices services, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_gate(services.gate)
    , m_content(content)
    , m_consent(new ConsentScreen(std::move(services), this))
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("termsGate"));
    m_stack->setStackingMode(QStackedLayout::StackAll);
    m_stack->addWidget(m_content);
    m_stack->addWidget(m_consent);
    connect(&m_gate, &TermsGate::consentShownChanged, this, &LVTermsGate::showGate);
    showGate();
}

void LVTermsGate::showGate()
{
    const bool shown = m_gate.consentShown();
    m_content->setEnabled(!shown);
    m_consent->setVisible(shown);
    if (shown) {
        m_stack->setCurrentWidget(m_consent);
        m_consent->raise();
        m_consent->focusMainAction();
    } else {
        m_stack->setCurrentWidget(m_content);
    }
}
