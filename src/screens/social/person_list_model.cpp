/*
 * Serves people to views by role and tells them apart by uid, so two people may share a name.
 */
#include "screens/social/person_list_model.h"

PersonListModel::PersonListModel(QObject *parent)
    : KeyedItemModel(
          [](const PersonRow &person) { return person.uid; }, [](const PersonRow &person) { return person.name; },
          parent)
{
}

QVariant PersonListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const PersonRow &person = item(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return person.name;
    case UidRole:
        return person.uid;
    case UsernameRole:
        return person.username;
    case DetailRole:
        return person.detail;
    default:
        return {};
    }
}

void PersonListModel::setPeople(const QList<PersonRow> &people)
{
    // Compares all four fields of each person, in order. An equal list stops here, so views keep
    // their current and pressed rows.
    if (people != items())
        setItems(people);
}
