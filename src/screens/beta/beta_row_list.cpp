/*
 * Turns mouse and key events into button presses on rows whose button boxes come from the
 * delegate. One remembered button number serves the current row, and offeredButton fits it to what
 * that row really offers, so it may be out of date after a row change without harm. Mouse and
 * keyboard both end in press, which emits the row's key and the button number.
 */
#include "screens/beta/beta_row_list.h"

#include "screens/beta/beta_admin_delegates.h"

#include <QKeyEvent>
#include <QMouseEvent>

BetaRowList::BetaRowList(BetaRowDelegate *delegate, QAbstractItemModel &model, QWidget *parent)
    : QListView(parent)
    , m_delegate(delegate)
{
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(delegate);
    // A view doesn't own its delegate in Qt; as a child of the list it is deleted with it.
    delegate->setParent(this);
    setModel(&model);
}

int BetaRowList::focusedButton(const QModelIndex &index) const
{
    if (!hasFocus() || !index.isValid() || index != currentIndex())
        return -1;
    return offeredButton(index, m_focusedButton);
}

QList<int> BetaRowList::buttonsOf(const QModelIndex &index) const
{
    QList<int> offered;
    if (!index.isValid())
        return offered;
    const QList<QRect> boxes = m_delegate->buttons(visualRect(index), index);
    // The position in the delegate's list is the button's number, and an invalid box marks one the
    // row doesn't offer. Boxes of 0 and 2 valid and 1 invalid give {0, 2}.
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        if (boxes[i].isValid())
            offered.append(int(i));
    }
    return offered;
}

int BetaRowList::offeredButton(const QModelIndex &index, int wanted) const
{
    const QList<int> offered = buttonsOf(index);
    if (offered.isEmpty())
        return -1;
    // The first offered button at or after the wanted one wins, else the last. With {0, 2}
    // offered, wanted 1 gives 2, and wanted 3 gives 2 as well.
    for (const int button : offered) {
        if (button >= wanted)
            return button;
    }
    return offered.last();
}

int BetaRowList::buttonAt(const QModelIndex &index, const QPoint &point) const
{
    if (!index.isValid())
        return -1;
    const QList<QRect> boxes = m_delegate->buttons(visualRect(index), index);
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        if (boxes[i].isValid() && boxes[i].contains(point))
            return int(i);
    }
    return -1;
}

bool BetaRowList::stepButton(int direction)
{
    const QModelIndex current = currentIndex();
    const QList<int> offered = buttonsOf(current);
    // With no buttons indexOf gives -1, so the step lands on 0 or -2; both fail the range test and
    // false is returned.
    const qsizetype next = offered.indexOf(offeredButton(current, m_focusedButton)) + direction;
    if (next < 0 || next >= offered.size())
        return false;
    m_focusedButton = offered[next];
    viewport()->update(visualRect(current));
    return true;
}

void BetaRowList::press(const QModelIndex &index, int button)
{
    if (index.isValid() && button >= 0)
        Q_EMIT buttonPressed(index.data(Qt::DisplayRole).toString(), button);
}

bool BetaRowList::focusNextPrevChild(bool next)
{
    // False from stepButton at either end lets the base class move the focus out of the list.
    if (hasFocus() && stepButton(next ? 1 : -1))
        return true;
    return QListView::focusNextPrevChild(next);
}

void BetaRowList::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    if (!currentIndex().isValid() && model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, 0));
    // Tab comes in at the row's first button, Shift+Tab at its last.
    const QList<int> offered = buttonsOf(currentIndex());
    if (!offered.isEmpty() && event->reason() == Qt::TabFocusReason)
        m_focusedButton = offered.first();
    else if (!offered.isEmpty() && event->reason() == Qt::BacktabFocusReason)
        m_focusedButton = offered.last();
}

void BetaRowList::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        stepButton(event->key() == Qt::Key_Right ? 1 : -1);
        event->accept();
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        press(currentIndex(), offeredButton(currentIndex(), m_focusedButton));
        event->accept();
        return;
    default:
        QListView::keyPressEvent(event);
    }
}

void BetaRowList::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Kept as a persistent index, so it follows its row if the model shifts rows between press and
    // release.
    m_pressedRow = index;
    m_pressedButton = event->button() == Qt::LeftButton ? buttonAt(index, event->position().toPoint()) : -1;
    if (m_pressedButton >= 0)
        m_focusedButton = m_pressedButton;
    QListView::mousePressEvent(event);
}

void BetaRowList::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const int button = m_pressedButton;
    const bool onPressedButton = event->button() == Qt::LeftButton && button >= 0 && index == m_pressedRow
        && buttonAt(index, event->position().toPoint()) == button;
    // The stored press is cleared whatever the outcome, and the signal goes out last, after the
    // base class has handled the release.
    m_pressedRow = QPersistentModelIndex();
    m_pressedButton = -1;
    QListView::mouseReleaseEvent(event);
    if (onPressedButton)
        press(index, button);
}
