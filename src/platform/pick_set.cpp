#include "platform/pick_set.h"

namespace PickSet {

QSet<QString> withAll(QSet<QString> picked, const QStringList &ids)
{
    for (const QString &id : ids)
        picked.insert(id);
    return picked;
}

QSet<QString> withoutAll(QSet<QString> picked, const QStringList &ids)
{
    for (const QString &id : ids)
        picked.remove(id);
    return picked;
}

void toggle(QSet<QString> &picked, const QString &id)
{
    if (!picked.remove(id))
        picked.insert(id);
}

} // namespace PickSet
