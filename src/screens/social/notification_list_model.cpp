#include "screens/social/notification_list_model.h"

#include "screens/social/notifications_text.h"

NotificationListModel::NotificationListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int NotificationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant NotificationListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const int row = index.row();
    const NotificationEntry &entry = m_entries.at(row);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return entry.message;
    case IdRole:
        return entry.id;
    case HeaderRole:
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
    if (ordered == m_entries)
        return;
    // The same notices in the same places (a status changed): the rows change in place.
    const bool sameRows = actionable == m_actionable && ordered.size() == m_entries.size()
        && std::equal(ordered.cbegin(), ordered.cend(), m_entries.cbegin(),
                      [](const NotificationEntry &a, const NotificationEntry &b) { return a.id == b.id; });
    if (sameRows) {
        for (int row = 0; row < ordered.size(); ++row) {
            if (ordered.at(row) == m_entries.at(row))
                continue;
            m_entries[row] = ordered.at(row);
            const QModelIndex changed = index(row);
            Q_EMIT dataChanged(changed, changed);
        }
        return;
    }
    beginResetModel();
    m_entries = std::move(ordered);
    m_actionable = actionable;
    m_rowOfId.clear();
    for (int row = 0; row < m_entries.size(); ++row)
        m_rowOfId.insert(m_entries.at(row).id, row);
    endResetModel();
}
