#include "gates/lv_block_list.h"

#include <QMetaObject>

LVBlockList::LVBlockList(QObject *parent)
    : QObject(parent)
{
}

LVBlockList &LVBlockList::shared()
{
    // Made by the root on the GUI thread, and kept to the end of the run.
    static auto *instance = new LVBlockList;
    return *instance;
}

void LVBlockList::publish(const QHash<QString, QString> &blocked)
{
    {
        const QList<QString> ids = blocked.keys();
        std::scoped_lock lock(m_lock);
        m_snapshot = QSet<QString>(ids.cbegin(), ids.cend());
    }
    QMetaObject::invokeMethod(this, [this, blocked] { setBlocked(blocked); }, Qt::QueuedConnection);
}

bool LVBlockList::isBlocked(const QString &uid) const
{
    if (uid.isEmpty())
        return false;
    std::scoped_lock lock(m_lock);
    return m_snapshot.contains(uid);
}

void LVBlockList::setBlocked(const QHash<QString, QString> &blocked)
{
    if (m_blocked == blocked)
        return;
    m_blocked = blocked;
    Q_EMIT blockedChanged();
}
