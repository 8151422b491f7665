/*
 * Puts two buttons in a row and passes their clicks on as this widget's own signals. It keeps no
 * count: setCount only rewrites the first button's title, which starts at 0, so the caller must
 * call it whenever the list changes.
 */
#include "kit/select_buttons.h"

#include "kit/brand_button.h"

#include <QHBoxLayout>

SelectButtons::SelectButtons(QWidget *parent)
    : QWidget(parent)
    , m_selectAll(new BrandButton(BrandButton::Style::Primary, selectAllTitle(0), this))
    , m_clear(new BrandButton(BrandButton::Style::Secondary, tr("Clear"), this))
{
    m_selectAll->setObjectName(QStringLiteral("selectAll"));
    m_clear->setObjectName(QStringLiteral("clear"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->setSpacing(10);
    row->addWidget(m_selectAll);
    row->addWidget(m_clear);
    connect(m_selectAll, &QPushButton::clicked, this, &SelectButtons::selectAllClicked);
    connect(m_clear, &QPushButton::clicked, this, &SelectButtons::clearClicked);
}

void SelectButtons::setCount(int count)
{
    m_selectAll->setText(selectAllTitle(count));
    // A longer number needs a wider button, so the layout is told to ask for its size again.
    m_selectAll->updateGeometry();
}

QString SelectButtons::selectAllTitle(int count)
{
    return QStringLiteral("Select all %1").arg(count);
}
