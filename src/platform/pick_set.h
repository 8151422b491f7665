#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Picking ids in and out of a set: the archive screen's picked events and the
// search's chosen matches follow the same rules. Ids already in (or already
// out) stay as they are.
namespace PickSet {

QSet<QString> withAll(QSet<QString> picked, const QStringList &ids);
QSet<QString> withoutAll(QSet<QString> picked, const QStringList &ids);
// In place, since a toggle always changes the set: a caller holding a large
// set need neither copy it nor compare the copy.
void toggle(QSet<QString> &picked, const QString &id);

} // namespace PickSet
