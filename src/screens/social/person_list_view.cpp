/*
 * Gives the buttons that the delegate draws inside each row their mouse, keyboard and tooltip
 * behaviour, without real child widgets. A button is known by its slot, its position in the
 * delegate's list of controls, and the same number picks its box from controlBoxes. The mouse path
 * remembers a button on press and compares on release; the keyboard path moves m_focusedSlot
 * within the current row. Both end in controlPressed.
 */
#include "screens/social/person_list_view.h"

#include "screens/social/friends_text.h"
#include "screens/social/person_list_model.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>

namespace {
QString controlToolTip(PersonControl control, const QString &username)
{
    switch (control) {
    case PersonControl::accept:
        return FriendsText::accept;
    case PersonControl::more:
        return FriendsText::moreFor(username);
    case PersonControl::decline:
        return FriendsText::decline;
    case PersonControl::unblock:
        return FriendsText::unblock;
    }
    return {};
}
} // namespace

PersonListView::PersonListView(PersonListModel *model, PersonRowDelegate *delegate, QWidget *parent)
    : QListView(parent)
    , m_model(model)
    , m_delegate(delegate)
{
    // Set before the reset handlers are connected, so the view's own reset, which drops the
    // current row, runs first and the handler below can then restore it.
    setModel(model);
    // setItemDelegate doesn't take ownership, so the list becomes the delegate's parent and
    // deletes it.
    delegate->setParent(this);
    setItemDelegate(delegate);
    // Lets the view measure one row for all. It holds because the delegate's sizeHint ignores the
    // index.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A new list puts every row back: the current row stays with its person,
    // or, when they left (answered, removed), passes to the row now in their
    // place, so the keyboard stays on the same button there.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Must be read before the reset, which makes the old indexes invalid.
        m_currentUid = currentIndex().data(PersonListModel::UidRole).toString();
        m_currentRow = currentIndex().row();
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_pressed.reset();
        m_pressedRow = QPersistentModelIndex();
        const int rows = m_model->rowCount();
        if (m_currentRow < 0 || rows == 0)
            return;
        // With five rows and the last person gone, row 4 becomes min(4, 3) = 3; if the person in
        // row 2 left, row 2 now holds the next one. m_focusedSlot isn't touched, which keeps the
        // button.
        const int kept = m_model->rowOf(m_currentUid);
        setCurrentIndex(m_model->index(kept >= 0 ? kept : std::min(m_currentRow, rows - 1), 0));
    });
}

QRect PersonListView::controlRect(const QModelIndex &index, PersonControl control) const
{
    const qsizetype slot = controls().indexOf(control);
    if (slot < 0 || !index.isValid())
        return {};
    return m_delegate->controlBoxes(visualRect(index)).at(slot);
}

std::optional<PersonControl> PersonListView::focusedControl(const QModelIndex &index) const
{
    // The slot is one number for the whole list, so it means a button only for the current row,
    // and only while the list has the focus.
    if (m_focusedSlot < 0 || m_focusedSlot >= controls().size() || !hasFocus() || !index.isValid()
        || index != currentIndex())
        return std::nullopt;
    return controls().at(m_focusedSlot);
}

std::optional<PersonControl> PersonListView::pressedControl(const QModelIndex &index) const
{
    return index == m_pressedRow ? m_pressed : std::nullopt;
}

// Returns nothing for a point in the row outside its buttons, including the gaps between them.
std::optional<std::pair<QModelIndex, PersonControl>> PersonListView::controlAt(const QPoint &at) const
{
    const QModelIndex index = indexAt(at);
    if (!index.isValid())
        return std::nullopt;
    const QList<QRect> boxes = m_delegate->controlBoxes(visualRect(index));
    for (qsizetype slot = 0; slot < boxes.size(); ++slot)
        if (boxes.at(slot).contains(at))
            return std::pair(index, controls().at(slot));
    return std::nullopt;
}

void PersonListView::updateRow(const QModelIndex &index)
{
    if (index.isValid())
        viewport()->update(visualRect(index));
}

void PersonListView::setFocusedSlot(int slot)
{
    m_focusedSlot = slot;
    updateRow(currentIndex());
}

// From -1 a step forward reaches slot 0. With two buttons, a step on from slot 1 gives 2, which is
// refused and leaves the focus where it was.
bool PersonListView::stepFocus(int step)
{
    const int slot = m_focusedSlot + step;
    if (!currentIndex().isValid() || slot < 0 || slot >= controls().size())
        return false;
    setFocusedSlot(slot);
    return true;
}

// True tells Qt that the focus change is done; otherwise the base class moves on to the next
// widget.
bool PersonListView::focusNextPrevChild(bool next)
{
    if (hasFocus() && stepFocus(next ? 1 : -1))
        return true;
    return QListView::focusNextPrevChild(next);
}

void PersonListView::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    if (!currentIndex().isValid() && m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0, 0));
    // Tab arrives at the first button, Shift+Tab at the last; a click at none.
    if (event->reason() == Qt::TabFocusReason)
        setFocusedSlot(controls().isEmpty() ? -1 : 0);
    else if (event->reason() == Qt::BacktabFocusReason)
        setFocusedSlot(int(controls().size()) - 1);
    else
        setFocusedSlot(-1);
}

void PersonListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Arrows are consumed even at the first or last button, so they don't fall through to the
        // list's own handling.
        if (!controls().isEmpty()) {
            stepFocus(event->key() == Qt::Key_Right ? 1 : -1);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const std::optional<PersonControl> control = focusedControl(current)) {
            event->accept();
            // Emitted last, as a receiver may replace the model's rows and leave `current` stale.
            Q_EMIT controlPressed(current, *control);
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
    // The focused slot travels with the current row, so both the row left and the row reached need
    // repainting.
    if (currentIndex() != current) {
        updateRow(current);
        updateRow(currentIndex());
    }
}

void PersonListView::mousePressEvent(QMouseEvent *event)
{
    // Comes before the base call, which may change the current row; the repaint has to reach the
    // row that had the focus.
    setFocusedSlot(-1);
    const auto hit = controlAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && hit) {
        m_pressedRow = hit->first;
        m_pressed = hit->second;
        updateRow(hit->first);
    }
    QListView::mousePressEvent(event);
}

// A button is pressed when the mouse goes up over the button it went down on.
void PersonListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex row = m_pressedRow;
    // The pressed state is taken and cleared before the base class runs, so the row is no longer
    // marked as held when other click handlers are called.
    const std::optional<PersonControl> pressed = std::exchange(m_pressed, std::nullopt);
    m_pressedRow = QPersistentModelIndex();
    updateRow(row);
    QListView::mouseReleaseEvent(event);
    const auto hit = controlAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && pressed && hit && hit->first == row && hit->second == *pressed)
        Q_EMIT controlPressed(row, *pressed);
}

bool PersonListView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (const auto hit = controlAt(help->pos())) {
            // The button's box goes along so that the tip disappears once the mouse leaves that
            // button.
            QToolTip::showText(help->globalPos(),
                               controlToolTip(hit->second, hit->first.data(PersonListModel::UsernameRole).toString()),
                               viewport(), controlRect(hit->first, hit->second));
            return true;
        }
    }
    return QListView::viewportEvent(event);
}
