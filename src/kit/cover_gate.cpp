/*
 * Stacks the cover over the content in one layout; setShut() switches which of them is usable.
 */
#include "kit/cover_gate.h"

#include <QStackedLayout>

CoverGate::CoverGate(QWidget *content, QWidget *cover, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_cover(cover)
    , m_stack(new QStackedLayout(this))
{
    // The default mode shows only the current widget; this one keeps the content visible beneath
    // the cover.
    m_stack->setStackingMode(QStackedLayout::StackAll);
    m_stack->addWidget(m_content);
    m_stack->addWidget(m_cover);
}

void CoverGate::setShut(bool shut)
{
    m_content->setEnabled(!shut);
    m_cover->setVisible(shut);
    if (shut) {
        m_stack->setCurrentWidget(m_cover);
        m_cover->raise();
        // Focus moves last, once the cover is visible and on top.
        focusCover();
    } else {
        m_stack->setCurrentWidget(m_content);
    }
}

void CoverGate::focusCover()
{
    m_cover->setFocus();
}
