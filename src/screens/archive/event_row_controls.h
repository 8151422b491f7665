#pragma once

#include "kit/year_list_delegate.h"

#include <utility>

// Which of an event row's own buttons a click landed on.
enum class EventRowControl { none, edit, remove };

// A year-list delegate whose entries carry buttons of their own (edit,
// remove). The list reports every click on an entry as the row's
// activation, a click on a button included, so the delegate notes the button
// under each click and the activation's handler takes it: one click runs one
// action.
class EventRowControlsDelegate : public YearListDelegate {
public:
    using YearListDelegate::YearListDelegate;

    // The button under the last click, once; none after a keyboard activation.
    EventRowControl takeClickedControl() { return std::exchange(m_clicked, EventRowControl::none); }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    // The button of the entry's card under the point, or none.
    virtual EventRowControl controlAt(const QRectF &card, const QModelIndex &index, const QPointF &at) const = 0;

private:
    EventRowControl m_clicked = EventRowControl::none;
};
