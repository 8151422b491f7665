#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QBoxLayout;
class QWidget;

// The rows of a list of things that come and go, one widget per id. Bringing
// the list to new ids keeps the widget of every id still there and only
// updates it, makes widgets for new ids and drops those of ids that left, so
// a row keeps its focus, hover and state across updates. Where the rows are
// placed is the caller's: a box, a grid, a flow.
class KeyedRows {
public:
    // The delegate: makes the widget of an id (once) and shows the id's
    // current data in it (after making it and at every later update).
    struct Delegate {
        std::function<QWidget *(const QString &id)> create;
        std::function<void(QWidget *row, const QString &id)> update;
    };

    explicit KeyedRows(Delegate delegate);
    ~KeyedRows();
    KeyedRows(const KeyedRows &) = delete;
    KeyedRows &operator=(const KeyedRows &) = delete;

    // Ids must be unique. Returns true when the ids or their order changed,
    // so the caller knows to place the rows again.
    bool setIds(const QStringList &ids);
    // Makes ids unique, for lists that may name one thing twice: an id met
    // again gets a "+" for each earlier time, so it keeps its row too.
    static QStringList uniqueIds(const QStringList &ids);

    // Puts the rows into a box that holds only them, in the order of the ids.
    void placeIn(QBoxLayout &box) const;

    const QStringList &ids() const { return m_ids; }
    // The rows in the order of the ids.
    QList<QWidget *> rows() const;
    QWidget *row(const QString &id) const { return m_rows.value(id); }

private:
    Delegate m_delegate;
    QStringList m_ids;
    QHash<QString, QWidget *> m_rows;
};
