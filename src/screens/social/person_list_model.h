#pragma once

#include "kit/keyed_item_model.h"

#include <QString>

// A person as one of the friends screen's lists shows them.
struct PersonRow {
    QString uid;
    QString username; // as stored; may be empty
    QString name;     // the line shown: "@name", an e-mail or "Someone"
    QString detail;   // the quiet line under it
    friend bool operator==(const PersonRow &, const PersonRow &) = default;
};

// One of the friends screen's lists of people (friends, requests received
// or sent, blocked people) keyed by user identifier, in the order given; a
// new list changes only the rows that came, went or changed.
class PersonListModel : public KeyedItemModel<PersonRow> {
public:
    enum Role {
        UidRole = Qt::UserRole + 1, // QString
        UsernameRole,               // QString
        DetailRole,                 // QString
    };

    explicit PersonListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setPeople(const QList<PersonRow> &people);
};
