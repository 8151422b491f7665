/*
 * Holds the friends in parallel lists indexed by row, with a hash from id to row. The constructor
 * fixes the rows, so a row number stays valid for the model's life; afterwards setChosen changes
 * the chosen flags and nothing else.
 */
#include "screens/social/friend_list_model.h"

#include "screens/social/friend_picker_text.h"

FriendListModel::FriendListModel(const QList<FriendRecord> &friends, const QSet<QString> &taggedUids, QObject *parent)
    : QAbstractListModel(parent)
{
    m_friends.reserve(friends.size());
    for (const FriendRecord &friendRecord : friends) {
        // Skipped before anything is appended, which keeps the lists equally long: ids a, b, a
        // give rows 0 and 1, and a stays at 0.
        if (m_rowOfUid.contains(friendRecord.uid))
            continue;
        m_rowOfUid.insert(friendRecord.uid, int(m_friends.size()));
        m_friends.append(friendRecord);
        m_searchKeys.append(FriendPickerText::searchKey(friendRecord));
        m_tagged.append(taggedUids.contains(friendRecord.uid));
    }
    m_chosen.fill(false, m_friends.size());
}

int FriendListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent must report 0 rows.
    return parent.isValid() ? 0 : int(m_friends.size());
}

QVariant FriendListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FriendRecord &friendRecord = m_friends.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return QStringLiteral("@") + friendRecord.username;
    case UidRole:
        return friendRecord.uid;
    case UsernameRole:
        return friendRecord.username;
    case EmailRole:
        return friendRecord.email;
    case TaggedRole:
        return bool(m_tagged.at(index.row()));
    case ChosenRole:
        return bool(m_chosen.at(index.row()));
    default:
        return {};
    }
}

Qt::ItemFlags FriendListModel::flags(const QModelIndex &index) const
{
    // The missing enabled flag is also what the picker's arrow keys test to pass over tagged
    // friends.
    if (!index.isValid() || m_tagged.at(index.row()))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void FriendListModel::setChosen(int row, bool chosen)
{
    // The row must exist, so callers check rowOf for -1 first. An unchanged flag emits nothing.
    if (m_chosen.at(row) == chosen)
        return;
    m_chosen[row] = chosen;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, {ChosenRole});
}
