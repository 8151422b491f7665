#pragma once

#include "account/notification_entry.h"
#include "kit/keyed_item_model.h"

// The inbox as one list model keyed by notice id: first the notices that
// need an answer, then the earlier ones, each part in the ledger's order.
// The first row of each part carries its header.
class NotificationListModel : public KeyedItemModel<NotificationEntry> {
public:
    enum Role {
        IdRole = Qt::UserRole + 1, // QString
        HeaderRole,                // QString: the part's header on its first row, else empty
        HeaderCountRole,           // int: the count beside the header (0: none)
    };

    explicit NotificationListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setEntries(const QList<NotificationEntry> &recent);

private:
    int m_actionable = 0;
};
