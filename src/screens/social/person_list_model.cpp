#include "screens/social/person_list_model.h"

PersonListModel::PersonListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int PersonListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_people.size());
}

QVariant PersonListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_people.size())
        return {};
    const Person &person = m_people.at(index.row());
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

void PersonListModel::setPeople(const QList<Person> &people)
{
    if (people == m_people)
        return;
    beginResetModel();
    m_people = people;
    m_rowOfUid.clear();
    for (int row = 0; row < m_people.size(); ++row)
        m_rowOfUid.insert(m_people.at(row).uid, row);
    endResetModel();
}
