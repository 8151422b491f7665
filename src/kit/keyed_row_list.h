#pragma once

#include "kit/keyed_rows.h"

#include <QWidget>

class QBoxLayout;

// A column of rows keyed by id (menus, folders, destinations, links):
// `setIds` updates the rows that stay in place, adds and removes only the
// ones that changed, and keeps the rows in the order of the ids. Place the
// list in its parent before the first `setIds`.
class KeyedRowList : public QWidget {
    Q_OBJECT
public:
    explicit KeyedRowList(KeyedRows::Delegate delegate, int spacing = 0, QWidget *parent = nullptr);

    void setIds(const QStringList &ids);

    const QStringList &ids() const { return m_rows.ids(); }
    QWidget *row(const QString &id) const { return m_rows.row(id); }
    QList<QWidget *> rows() const { return m_rows.rows(); }

private:
    KeyedRows m_rows;
    QBoxLayout *m_column = nullptr;
    bool m_hiddenEmpty = false;
};
