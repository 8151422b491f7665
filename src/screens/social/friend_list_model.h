#pragma once

#include "account/friend_records.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>

// The picker's friends as a list model, one row per friend keyed by id, in
// the order given (a repeated id keeps its first row). A friend already
// tagged is a disabled row; a chosen one carries ChosenRole, and choosing
// repaints only its row.
class FriendListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        UidRole = Qt::UserRole + 1, // QString
        UsernameRole,               // QString, as stored (shown after "@")
        EmailRole,                  // QString
        TaggedRole,                 // bool: tagged already where the picker was opened
        ChosenRole,                 // bool: chosen in this picker
    };

    FriendListModel(const QList<FriendRecord> &friends, const QSet<QString> &taggedUids, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const QList<FriendRecord> &friends() const { return m_friends; }
    // The row of the friend with that id; -1 when none.
    int rowOf(const QString &uid) const { return m_rowOfUid.value(uid, -1); }
    bool isTagged(int row) const { return m_tagged.at(row); }
    // What the search field matches, made once per friend.
    const QString &searchKeyAt(int row) const { return m_searchKeys.at(row); }
    void setChosen(int row, bool chosen);

private:
    QList<FriendRecord> m_friends;
    QList<QString> m_searchKeys;
    QList<bool> m_tagged;
    QList<bool> m_chosen;
    QHash<QString, int> m_rowOfUid;
};
