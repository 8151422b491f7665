/*
 * Gives painted rows working buttons: the delegate supplies their boxes, and mouse, keyboard and
 * tool tip handling ask for them afresh each time, so they follow the current layout. Keyboard
 * focus is one button number shared by all rows and resolved for the current row by
 * focusedButton(). A mouse press is held as a row and a button until the release. Both routes end
 * in buttonPressed. Around a model reset the current row is saved by key and position, then set
 * again.
 */
#include "kit/button_row_list.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>
#include <utility>

// An empty text makes viewportEvent() fall back to the list view's own tool tip handling.
QString ButtonRowDelegate::buttonToolTip(const QModelIndex &, int) const
{
    return {};
}

ButtonRowList::ButtonRowList(ButtonRowDelegate *delegate, QAbstractItemModel *model, QWidget *parent)
    : QListView(parent)
    , m_delegate(delegate)
{
    // The view then takes one row's size for all of them, so the delegate must give every row the
    // same size.
    setUniformItemSizes(true);
    setItemDelegate(delegate);
    // setItemDelegate() doesn't take ownership; the parent does.
    delegate->setParent(this);
    setModel(model);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &ButtonRowList::keepCurrentRow);
    // Connected after setModel(), so the view's own reset, which clears the current index, runs
    // before the row is restored.
    connect(model, &QAbstractItemModel::modelReset, this, &ButtonRowList::restoreCurrentRow);
}

QList<int> ButtonRowList::buttonsOf(const QModelIndex &index) const
{
    QList<int> offered;
    if (!index.isValid())
        return offered;
    const QList<QRect> boxes = m_delegate->buttons(visualRect(index), index);
    for (qsizetype button = 0; button < boxes.size(); ++button) {
        // Skipped boxes keep their numbers: with the middle one of three invalid the result is {0,
        // 2}, not {0, 1}.
        if (boxes.at(button).isValid())
            offered.append(int(button));
    }
    return offered;
}

QRect ButtonRowList::buttonRect(const QModelIndex &index, int button) const
{
    if (!index.isValid() || button < 0)
        return {};
    const QList<QRect> boxes = m_delegate->buttons(visualRect(index), index);
    return button < boxes.size() ? boxes.at(button) : QRect();
}

int ButtonRowList::focusedButton(const QModelIndex &index) const
{
    if (m_focusedButton < 0 || !hasFocus() || !index.isValid() || index != currentIndex())
        return -1;
    const QList<int> offered = buttonsOf(index);
    if (offered.isEmpty())
        return -1;
    // The first offered button at or after the wanted one, else the last: wanted 1 with {0, 2}
    // offered gives 2, and wanted 3 also gives 2. m_focusedButton itself is left alone, so a later
    // row that offers the wanted button gets it back.
    const auto nearest = std::find_if(offered.cbegin(), offered.cend(), [this](int button) { return button >= m_focusedButton; });
    return nearest != offered.cend() ? *nearest : offered.last();
}

int ButtonRowList::pressedButton(const QModelIndex &index) const
{
    // The validity check matters because an invalid index equals the empty m_pressedRow.
    return index.isValid() && index == m_pressedRow ? m_pressedButton : -1;
}

int ButtonRowList::buttonAt(const QModelIndex &index, const QPoint &point) const
{
    if (!index.isValid())
        return -1;
    const QList<QRect> boxes = m_delegate->buttons(visualRect(index), index);
    for (qsizetype button = 0; button < boxes.size(); ++button) {
        if (boxes.at(button).isValid() && boxes.at(button).contains(point))
            return int(button);
    }
    return -1;
}

void ButtonRowList::updateRow(const QModelIndex &index)
{
    if (index.isValid())
        viewport()->update(visualRect(index));
}

void ButtonRowList::setFocusedButton(int button)
{
    m_focusedButton = button;
    updateRow(currentIndex());
}

bool ButtonRowList::stepFocus(int step)
{
    const QModelIndex current = currentIndex();
    const QList<int> offered = buttonsOf(current);
    // Steps through positions in the offered list, not button numbers: from button 0 of {0, 2} a
    // step of 1 reaches button 2, and another returns false. With no button focused indexOf()
    // gives -1, so a step forward lands on the first button and a step back returns false.
    const qsizetype next = offered.indexOf(focusedButton(current)) + step;
    if (offered.isEmpty() || next < 0 || next >= offered.size())
        return false;
    setFocusedButton(offered.at(next));
    return true;
}

void ButtonRowList::keepCurrentRow()
{
    // Indexes don't survive a reset, so the row is remembered by value. Without a current row the
    // number is -1, and restoreCurrentRow() then leaves the selection alone.
    m_currentKey = currentIndex().data(m_rowKeyRole);
    m_currentRow = currentIndex().row();
}

void ButtonRowList::restoreCurrentRow()
{
    // A press begun before the reset is dropped, so its release can't press a button of a new row.
    m_pressedRow = QPersistentModelIndex();
    m_pressedButton = -1;
    const int rows = model()->rowCount();
    if (m_currentRow < 0 || rows == 0)
        return;
    const QModelIndexList same =
        model()->match(model()->index(0, 0), m_rowKeyRole, m_currentKey, 1, Qt::MatchExactly);
    // When the key is gone the old position is used, limited to the last row: row 4 in a list
    // shrunk to three rows becomes row 2.
    setCurrentIndex(same.isEmpty() ? model()->index(std::min(m_currentRow, rows - 1), 0) : same.constFirst());
}

bool ButtonRowList::focusNextPrevChild(bool next)
{
    // Tab moves within the row first; once stepFocus() fails, the base class moves the focus to
    // another widget.
    if (hasFocus() && stepFocus(next ? 1 : -1))
        return true;
    return QListView::focusNextPrevChild(next);
}

void ButtonRowList::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    // The buttons come from the current row, so one has to exist before they are asked for.
    if (!currentIndex().isValid() && model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, 0));
    // Tab arrives at the first button, Shift+Tab at the last; a click at none.
    const QList<int> offered = buttonsOf(currentIndex());
    if (offered.isEmpty())
        setFocusedButton(-1);
    else if (event->reason() == Qt::TabFocusReason)
        setFocusedButton(offered.first());
    else if (event->reason() == Qt::BacktabFocusReason)
        setFocusedButton(offered.last());
    else
        setFocusedButton(-1);
}

void ButtonRowList::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!buttonsOf(current).isEmpty()) {
            // The result is ignored: at either end of the row the arrow is still consumed and
            // doesn't reach the list view.
            stepFocus(event->key() == Qt::Key_Right ? 1 : -1);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without a focused button the key goes on to the list view's own handling.
        if (const int button = focusedButton(current); button >= 0) {
            event->accept();
            Q_EMIT buttonPressed(current, button);
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void ButtonRowList::mousePressEvent(QMouseEvent *event)
{
    // The mouse takes over from the keyboard, so the focus mark goes wherever the click lands.
    setFocusedButton(-1);
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    const int button = event->button() == Qt::LeftButton ? buttonAt(index, at) : -1;
    if (button >= 0) {
        m_pressedRow = index;
        m_pressedButton = button;
        updateRow(index);
    }
    QListView::mousePressEvent(event);
}

// A button is pressed when the mouse goes up over the button it went down on.
void ButtonRowList::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex row = m_pressedRow;
    // The press is taken out and cleared before the base call and the signal, so a handler that
    // runs during either finds no button held down.
    const int pressed = std::exchange(m_pressedButton, -1);
    m_pressedRow = QPersistentModelIndex();
    updateRow(row);
    QListView::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    // The test for pressed >= 0 is needed because buttonAt() also gives -1 off the buttons, which
    // would otherwise match a press that held none.
    if (event->button() == Qt::LeftButton && pressed >= 0 && indexAt(at) == row && buttonAt(row, at) == pressed)
        Q_EMIT buttonPressed(row, pressed);
}

bool ButtonRowList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const int button = buttonAt(index, help->pos());
        const QString tip = button >= 0 ? m_delegate->buttonToolTip(index, button) : QString();
        if (!tip.isEmpty()) {
            // Given the button's box, the tip disappears once the mouse leaves that button.
            QToolTip::showText(help->globalPos(), tip, viewport(), buttonRect(index, button));
            return true;
        }
    }
    return QListView::viewportEvent(event);
}
