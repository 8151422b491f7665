#pragma once

#include "account/notification_entry.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

// The inbox as one list model keyed by notice id: first the notices that
// need an answer, then the earlier ones, each part in the ledger's order.
// The first row of each part carries its header.
class NotificationListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1, // QString
        HeaderRole,                // QString: the part's header on its first row, else empty
        HeaderCountRole,           // int: the count beside the header (0: none)
    };

    explicit NotificationListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setEntries(const QList<NotificationEntry> &recent);
    const NotificationEntry &entryAt(int row) const { return m_entries.at(row); }
    int rowOf(const QString &id) const { return m_rowOfId.value(id, -1); }

private:
    QList<NotificationEntry> m_entries;
    QHash<QString, int> m_rowOfId;
    int m_actionable = 0;
};
