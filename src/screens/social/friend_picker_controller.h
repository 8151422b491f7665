#pragma once

#include "account/friend_records.h"
#include "model/tagged_friend.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class FriendFilterModel;
class FriendListModel;

// The friend picker's choices: the friends given (those already tagged
// where it was opened can't be chosen; a tagged person who is no friend
// isn't listed), the ids chosen so far, and the search field's query. It
// publishes the list and its filtered view for the widget. Every picker
// starts with nothing chosen.
class FriendPickerController : public QObject {
    Q_OBJECT
public:
    FriendPickerController(const QList<FriendRecord> &friends, const QList<TaggedFriend> &alreadyTagged,
                           QObject *parent = nullptr);

    FriendListModel &friends() const { return *m_friends; }
    FriendFilterModel &shown() const { return *m_shown; }
    bool hasFriends() const;
    // Some friend matches the query.
    bool hasMatches() const;

    const QSet<QString> &chosenUids() const { return m_chosen; }
    // Something is chosen: "Done" can run.
    bool canFinish() const { return !m_chosen.isEmpty(); }
    // Chooses the friend, or takes them out again; nothing for a friend
    // already tagged or an id not listed.
    void toggle(const QString &uid);
    // The friends chosen, in the list's order.
    QList<FriendRecord> chosenFriends() const;

    // The search field's text, as typed.
    void setQuery(const QString &typed);

Q_SIGNALS:
    void chosenChanged();
    void queryChanged();

private:
    FriendListModel *m_friends;
    FriendFilterModel *m_shown;
    QSet<QString> m_chosen;
};
