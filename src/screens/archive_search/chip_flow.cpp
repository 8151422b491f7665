/*
 * Wraps items into lines, with one routine, `place`, both measuring the height for a width and
 * setting the geometry, so the two can't disagree.
 */
#include "screens/archive_search/chip_flow.h"

#include <QWidget>

ChipFlow::ChipFlow(int spacing, QWidget *parent)
    : QLayout(parent)
{
    setSpacing(spacing);
    // `place` fills the whole rectangle and ignores margins, so they are set to zero.
    setContentsMargins({});
}

ChipFlow::~ChipFlow()
{
    // The layout owns its items until `takeAt` hands one to the caller.
    qDeleteAll(m_items);
}

void ChipFlow::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *ChipFlow::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize ChipFlow::sizeHint() const
{
    // One line of every chip.
    int width = 0;
    int height = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    return {width, height};
}

QSize ChipFlow::minimumSize() const
{
    // Starts as an invalid size, which is also the result without items.
    QSize widest;
    for (QLayoutItem *item : m_items)
        widest = widest.expandedTo(item->minimumSize());
    return widest;
}

void ChipFlow::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int ChipFlow::place(const QRect &rect, bool apply) const
{
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // The first item of a line never wraps, however wide. With width 100, spacing 8 and chips
        // 40 wide, chips start at 0 and 48; the third would end at 136 and wraps.
        if (x > rect.x() && x + size.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + spacing();
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + spacing();
        lineHeight = std::max(lineHeight, size.height());
    }
    return y + lineHeight - rect.y();
}
