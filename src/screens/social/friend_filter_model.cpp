/*
 * Narrows the friend list to rows whose prepared search key matches the current query.
 */
#include "screens/social/friend_filter_model.h"

#include "screens/social/friend_list_model.h"
#include "screens/social/friend_picker_text.h"

FriendFilterModel::FriendFilterModel(FriendListModel &friends, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_friends(friends)
{
    setSourceModel(&friends);
}

void FriendFilterModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    // Stored before refiltering, because filterAcceptsRow reads m_query while the rows are tested
    // again.
    m_query = query;
    invalidateRowsFilter();
}

bool FriendFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return FriendPickerText::matches(m_friends.searchKeyAt(sourceRow), m_query);
}
