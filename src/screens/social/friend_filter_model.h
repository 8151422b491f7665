#pragma once

#include <QSortFilterProxyModel>

class FriendListModel;

// The friends the search field's text matches, in the list's order. Each row
// is tested against the key its model made once, so a keystroke costs one
// substring test per friend (bench/screens).
class FriendFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit FriendFilterModel(FriendListModel &friends, QObject *parent = nullptr);

    // The normalized query (FriendPickerText::normalizedQuery).
    void setQuery(const QString &query);
    QString query() const { return m_query; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    FriendListModel &m_friends;
    QString m_query;
};
