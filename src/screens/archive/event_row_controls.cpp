/*
 * Notes which button lies under a mouse release on an entry, then lets the base delegate handle
 * the event as usual.
 */
#include "screens/archive/event_row_controls.h"

#include "kit/year_grouped_model.h"

#include <QMouseEvent>

bool EventRowControlsDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                           const QModelIndex &index)
{
    // The view asks the delegate about a release before it reports the click.
    if (event->type() == QEvent::MouseButtonRelease && YearGroupedModel::kind(index) == YearGroupedModel::Kind::Entry) {
        // Has to match the card as painted: the spacing strip below it belongs to the row but not
        // to the card.
        const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5 - spacing);
        m_clicked = controlAt(card, index, static_cast<QMouseEvent *>(event)->position());
    }
    return YearListDelegate::editorEvent(event, model, option, index);
}
