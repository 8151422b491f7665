/*
 * Sorts the recent notices into two parts, those that can be acted on first, and tells a view
 * which rows start a part. `setEntries` does the reordering and keeps the size of the first part;
 * `data` derives both headers and the count from that one number, so headers take no rows of their
 * own.
 */
#include "screens/social/notification_list_model.h"

#include "screens/social/notifications_text.h"

NotificationListModel::NotificationListModel(QObject *parent)
    : KeyedItemModel(
          [](const NotificationEntry &entry) { return entry.id; },
          [](const NotificationEntry &entry) { return entry.message; }, parent)
{
}

QVariant NotificationListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = index.row();
    const NotificationEntry &entry = item(row);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return entry.message;
    case IdRole:
        return entry.id;
    case HeaderRole:
        // With 2 actionable notices out of 5, row 0 gets this header and row 2 the other. With
        // none, row 0 equals `m_actionable` and takes the later header; with all 5 actionable, no
        // row does.
        if (row == 0 && m_actionable > 0)
            return NotificationsText::needsAttention;
        if (row == m_actionable)
            return NotificationsText::earlier;
        return QString();
    case HeaderCountRole:
        return row == 0 && m_actionable > 0 ? m_actionable : 0;
    default:
        return {};
    }
}

void NotificationListModel::setEntries(const QList<NotificationEntry> &recent)
{
    QList<NotificationEntry> ordered;
    ordered.reserve(recent.size());
    for (const NotificationEntry &entry : recent)
        if (entry.isActionable())
            ordered.append(entry);
    const int actionable = static_cast<int>(ordered.size());
    for (const NotificationEntry &entry : recent)
        if (!entry.isActionable())
            ordered.append(entry);
    if (ordered == items())
        return;
    // The headers follow the new split; `setItems` ends by refreshing every
    // row, so a row that gains or loses its header is drawn again.
    m_actionable = actionable;
    setItems(std::move(ordered));
}
