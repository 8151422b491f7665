/*
 * Runs the friends screen's actions as coroutines over the friends service and the block list, and
 * keeps the little state the screen reads back: the search state with its result, and the current
 * message. Changes to that state are announced by searchChanged and actionMessageChanged, whose
 * listeners read the getters. A coroutine that touches members after waiting holds a QPointer to
 * the controller and tests it first, as the controller may be destroyed meanwhile.
 */
#include "screens/social/friends_controller.h"

#include "account/friends_service.h"
#include "gates/lv_block_list.h"
#include "screens/social/friends_text.h"

#include <QPointer>

FriendsController::FriendsController(FriendsService &friends, LVBlockList &blocks, SafetyCalls &safety,
                                     QObject *parent)
    : QObject(parent)
    , m_friends(friends)
    , m_blocks(blocks)
    , m_safety(safety)
{
    m_messageTimer.setSingleShot(true);
    m_messageTimer.setInterval(messageTime);
    connect(&m_messageTimer, &QTimer::timeout, this, [this] {
        m_message.reset();
        Q_EMIT actionMessageChanged();
    });
}

QCoro::Task<> FriendsController::refresh()
{
    co_await m_friends.refresh();
}

// The text is taken by value, since a reference could dangle once the caller has returned and the
// coroutine is still waiting.
QCoro::Task<> FriendsController::performSearch(QString typed)
{
    if (typed.isEmpty())
        co_return;
    m_searchState = SearchState::searching;
    // With the old result gone, addResult and acceptResult do nothing until the answer is in.
    m_result.reset();
    Q_EMIT searchChanged();
    QPointer<FriendsController> self(this);
    std::optional<FriendSearchResult> found = co_await m_friends.searchUser(typed);
    if (!self)
        co_return;
    m_result = std::move(found);
    m_searchState = m_result ? SearchState::found : SearchState::notFound;
    Q_EMIT searchChanged();
}

QCoro::Task<> FriendsController::addResult()
{
    if (!m_result)
        co_return;
    // A copy, because another search may replace or clear m_result during the wait; the uid
    // comparison below then leaves the new person's relationship untouched.
    const FriendSearchResult person = *m_result;
    QPointer<FriendsController> self(this);
    const bool sent = co_await m_friends.sendRequest(person.uid, person.username, person.email.value_or(QString()));
    if (!self || !sent)
        co_return;
    // The result now shows the request waiting, so it isn't sent twice.
    if (m_result && m_result->uid == person.uid) {
        m_result->relationship = FriendSearchResult::Relationship::pendingOutgoing;
        Q_EMIT searchChanged();
    }
    showMessage(FriendsText::requestSent(person.username));
}

QCoro::Task<> FriendsController::acceptResult()
{
    if (!m_result)
        co_return;
    const FriendSearchResult person = *m_result;
    QPointer<FriendsController> self(this);
    const bool accepted = co_await m_friends.acceptRequest(person.uid);
    if (self && accepted)
        showMessage(FriendsText::nowFriends(person.username));
}

QCoro::Task<> FriendsController::acceptRequest(QString uid)
{
    QPointer<FriendsController> self(this);
    const bool accepted = co_await m_friends.acceptRequest(uid);
    if (self && accepted)
        showMessage(FriendsText::accepted);
}

QCoro::Task<> FriendsController::declineRequest(QString uid)
{
    co_await m_friends.declineRequest(uid);
}

QCoro::Task<> FriendsController::removeFriend(QString uid)
{
    co_await m_friends.removeFriend(uid);
}

QCoro::Task<> FriendsController::blockSucceeded(QString username)
{
    // The result is dropped before the wait, whoever it shows, so nobody can be added or accepted
    // from it while the lists are read.
    if (m_result) {
        m_result.reset();
        m_searchState = SearchState::notFound;
        Q_EMIT searchChanged();
    }
    QPointer<FriendsController> self(this);
    co_await m_friends.refresh();
    if (self)
        showMessage(FriendsText::blockedMessage(username));
}

QCoro::Task<> FriendsController::unblock(QString uid)
{
    co_await m_blocks.unblock(m_safety, uid);
}

void FriendsController::showMessage(const QString &message)
{
    setMessage(message, false);
}

void FriendsController::showFailure(const QString &message)
{
    setMessage(message, true);
}

void FriendsController::setMessage(const QString &message, bool failure)
{
    // Text and kind are both set before the signal, as a listener reads the two together.
    m_message = message;
    m_messageIsFailure = failure;
    m_messageTimer.start();
    Q_EMIT actionMessageChanged();
}
