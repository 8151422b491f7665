/*
 * Keeps a hash of widgets by id beside the ordered id list, which alone decides the order. Call
 * setIds first, then placeIn when it returns true.
 */
#include "kit/keyed_rows.h"

#include <QBoxLayout>
#include <QSet>
#include <QWidget>

namespace {
// Hidden and unparented at once, so its layout lets it go now; deleted on a
// later turn, since the click that led here may still be in its handler.
void dropRow(QWidget *row)
{
    row->hide();
    row->setParent(nullptr);
    row->deleteLater();
}
} // namespace

KeyedRows::KeyedRows(Delegate delegate)
    : m_delegate(std::move(delegate))
{
}

// Deletes no widgets; they are left to their Qt parents.
KeyedRows::~KeyedRows() = default;

bool KeyedRows::setIds(const QStringList &ids)
{
    const bool changed = ids != m_ids;
    if (changed) {
        const QSet<QString> kept(ids.begin(), ids.end());
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            if (kept.contains(it.key())) {
                ++it;
                continue;
            }
            dropRow(it.value());
            it = m_rows.erase(it);
        }
        m_ids = ids;
    }
    for (const QString &id : std::as_const(m_ids)) {
        // This refers to a slot inside the hash, so the delegate must not call setIds from create
        // or update: a change to the hash could leave it dangling. Update runs even when the ids
        // are unchanged, since their data may differ.
        QWidget *&row = m_rows[id];
        if (!row)
            row = m_delegate.create(id);
        m_delegate.update(row, id);
    }
    return changed;
}

void KeyedRows::placeIn(QBoxLayout &box) const
{
    const QList<QWidget *> ordered = rows();
    for (int i = 0; i < ordered.size(); ++i) {
        // After step i, places 0 to i are final. Going from A, B, C to C, A, B moves only C; A and
        // B then already sit at 1 and 2.
        if (box.indexOf(ordered[i]) == i)
            continue;
        box.removeWidget(ordered[i]);
        box.insertWidget(i, ordered[i]);
    }
}

QStringList KeyedRows::uniqueIds(const QStringList &ids)
{
    QStringList unique;
    unique.reserve(ids.size());
    QSet<QString> seen;
    for (QString id : ids) {
        // Repeats until free: "a", "a+", "a" becomes "a", "a+", "a++".
        while (seen.contains(id))
            id += QLatin1Char('+');
        seen.insert(id);
        unique << id;
    }
    return unique;
}

QList<QWidget *> KeyedRows::rows() const
{
    QList<QWidget *> ordered;
    ordered.reserve(m_ids.size());
    for (const QString &id : m_ids)
        ordered << m_rows.value(id);
    return ordered;
}
