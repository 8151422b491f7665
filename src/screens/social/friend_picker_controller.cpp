/*
 * Keeps the set of chosen ids and mirrors each change into the list model, with the filter model
 * on top of that same list. Signals go out after the state is updated, so a listener reading the
 * controller back sees the new values. Changing the query leaves the set alone, so a chosen friend
 * stays chosen while filtered out.
 */
#include "screens/social/friend_picker_controller.h"

#include "platform/pick_set.h"
#include "screens/social/friend_filter_model.h"
#include "screens/social/friend_list_model.h"
#include "screens/social/friend_picker_text.h"

namespace {
QSet<QString> uidsOf(const QList<TaggedFriend> &people)
{
    QSet<QString> uids;
    for (const TaggedFriend &person : people)
        uids.insert(person.uid);
    return uids;
}
} // namespace

FriendPickerController::FriendPickerController(const QList<FriendRecord> &friends,
                                               const QList<TaggedFriend> &alreadyTagged, QObject *parent)
    : QObject(parent)
    , m_friends(new FriendListModel(friends, uidsOf(alreadyTagged), this))
    , m_shown(new FriendFilterModel(*m_friends, this))
{
}

bool FriendPickerController::hasFriends() const
{
    return m_friends->rowCount() > 0;
}

bool FriendPickerController::hasMatches() const
{
    return m_shown->rowCount() > 0;
}

void FriendPickerController::toggle(const QString &uid)
{
    const int row = m_friends->rowOf(uid);
    // An unknown id gives row -1, which must be caught before isTagged indexes with it.
    if (row < 0 || m_friends->isTagged(row))
        return;
    PickSet::toggle(m_chosen, uid);
    // The row's flag is read back from the set, so the two agree.
    m_friends->setChosen(row, m_chosen.contains(uid));
    Q_EMIT chosenChanged();
}

QList<FriendRecord> FriendPickerController::chosenFriends() const
{
    return FriendPickerText::chosenFriends(m_friends->friends(), m_chosen);
}

void FriendPickerController::setQuery(const QString &typed)
{
    const QString query = FriendPickerText::normalizedQuery(typed);
    if (query == m_shown->query())
        return;
    m_shown->setQuery(query);
    Q_EMIT queryChanged();
}
