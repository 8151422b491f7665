#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

// A list model of items keyed by id. `setItems` keeps the rows whose keys
// stay, removes and inserts only the others and refreshes the values in
// place, so a reload after one answer leaves the view's scroll position and
// current row alone. Items whose key came earlier in the list are dropped.
// A list with roles of its own derives from it and answers them in `data`.
template <typename Item>
class KeyedItemModel : public QAbstractListModel {
public:
    using KeyOf = std::function<QString(const Item &)>;
    // What a screen reader says for a row.
    using Describe = std::function<QString(const Item &)>;

    KeyedItemModel(KeyOf keyOf, Describe describe, QObject *parent = nullptr)
        : QAbstractListModel(parent)
        , m_keyOf(std::move(keyOf))
        , m_describe(std::move(describe))
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        const Item &item = m_items.at(index.row());
        if (role == Qt::DisplayRole)
            return m_keyOf(item);
        if (role == Qt::AccessibleTextRole)
            return m_describe(item);
        return {};
    }

    const QList<Item> &items() const { return m_items; }
    const Item &item(int row) const { return m_items.at(row); }
    // The row of the item with that key; -1 when none.
    int rowOf(const QString &key) const
    {
        for (qsizetype row = 0; row < m_items.size(); ++row) {
            if (m_keyOf(m_items.at(row)) == key)
                return int(row);
        }
        return -1;
    }

    void setItems(QList<Item> items)
    {
        QList<Item> unique;
        unique.reserve(items.size());
        QSet<QString> wanted;
        for (Item &item : items) {
            const QString key = m_keyOf(item);
            if (!wanted.contains(key)) {
                wanted.insert(key);
                unique.append(std::move(item));
            }
        }
        for (qsizetype row = m_items.size() - 1; row >= 0; --row) {
            if (!wanted.contains(m_keyOf(m_items.at(row)))) {
                beginRemoveRows({}, int(row), int(row));
                m_items.removeAt(row);
                endRemoveRows();
            }
        }
        // A first fill or a new order is a new list.
        if (m_items.isEmpty() || !keepsOrderOf(unique)) {
            beginResetModel();
            m_items = std::move(unique);
            endResetModel();
            return;
        }
        for (qsizetype row = 0; row < unique.size(); ++row) {
            if (row < m_items.size() && m_keyOf(m_items.at(row)) == m_keyOf(unique.at(row))) {
                m_items[row] = unique.at(row);
                continue;
            }
            beginInsertRows({}, int(row), int(row));
            m_items.insert(row, unique.at(row));
            endInsertRows();
        }
        if (!m_items.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1));
    }

private:
    // Whether the rows left appear in `items` in the same order, so the new
    // ones can go in between them.
    bool keepsOrderOf(const QList<Item> &items) const
    {
        qsizetype next = 0;
        for (const Item &item : items) {
            if (next < m_items.size() && m_keyOf(m_items.at(next)) == m_keyOf(item))
                ++next;
        }
        return next == m_items.size();
    }

    KeyOf m_keyOf;
    Describe m_describe;
    QList<Item> m_items;
};
