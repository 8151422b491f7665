#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

// One of the friends screen's lists of people (friends, requests received
// or sent, blocked people) as a list model keyed by user identifier, in the
// order given. A new list replaces the rows whole.
class PersonListModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Person {
        QString uid;
        QString username; // as stored; may be empty
        QString name;     // the line shown: "@name", an e-mail or "Someone"
        QString detail;   // the quiet line under it
        friend bool operator==(const Person &, const Person &) = default;
    };

    enum Role {
        UidRole = Qt::UserRole + 1, // QString
        UsernameRole,               // QString
        DetailRole,                 // QString
    };

    explicit PersonListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setPeople(const QList<Person> &people);
    const QList<Person> &people() const { return m_people; }
    // The row of the person with that id; -1 when none.
    int rowOf(const QString &uid) const { return m_rowOfUid.value(uid, -1); }

private:
    QList<Person> m_people;
    QHash<QString, int> m_rowOfUid;
};
