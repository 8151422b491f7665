#include "kit/keyed_row_list.h"

#include <QVBoxLayout>

KeyedRowList::KeyedRowList(KeyedRows::Delegate delegate, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_rows(std::move(delegate))
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
}

void KeyedRowList::setIds(const QStringList &ids)
{
    if (m_rows.setIds(ids))
        m_rows.placeIn(*m_column);
    // An empty list takes no room, not even its layout's spacing, as an empty
    // layout would, and shows again with its first row.
    if (ids.isEmpty()) {
        m_hiddenEmpty = true;
        hide();
    } else if (m_hiddenEmpty && parentWidget()) {
        m_hiddenEmpty = false;
        show();
    }
}
