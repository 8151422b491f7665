#pragma once

#include "account/friend_records.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <optional>

class FriendsService;
class LVBlockList;
class SafetyCalls;

// The friends screen's flows: the username search, the answers to requests,
// the trimming of the friends list, the follow-up of a block and the short
// confirmation line. The lists themselves are the services'; nothing here
// changes them but through a service call.
class FriendsController : public QObject {
    Q_OBJECT
public:
    enum class SearchState { idle, searching, found, notFound };
    Q_ENUM(SearchState)

    static constexpr std::chrono::seconds messageTime{2};

    FriendsController(FriendsService &friends, LVBlockList &blocks, SafetyCalls &safety, QObject *parent = nullptr);

    FriendsService &friends() const { return m_friends; }
    LVBlockList &blocks() const { return m_blocks; }
    SafetyCalls &safety() const { return m_safety; }

    SearchState searchState() const { return m_searchState; }
    const std::optional<FriendSearchResult> &searchResult() const { return m_result; }
    const std::optional<QString> &actionMessage() const { return m_message; }

    // Reads the lists afresh; the screen does so each time it is shown.
    QCoro::Task<> refresh();
    // Looks the username up as typed (the service trims and lower-cases it).
    // An empty text starts nothing; the search that ends last decides.
    QCoro::Task<> performSearch(QString typed);
    // "Add" and "Accept" on the search result; once the request is stored the
    // result shows it waiting.
    QCoro::Task<> addResult();
    QCoro::Task<> acceptResult();
    // "Accept" and "Decline" on a received request; "Remove Friend".
    QCoro::Task<> acceptRequest(QString uid);
    QCoro::Task<> declineRequest(QString uid);
    QCoro::Task<> removeFriend(QString uid);
    // After the backend took a block: the result goes, the lists are read
    // again and the line says so.
    QCoro::Task<> blockSucceeded(QString username);
    QCoro::Task<> unblock(QString uid);

    // Shows the line for two seconds; a newer line keeps its full two
    // seconds, since the one timer starts again with it.
    void showMessage(const QString &message);
    // The same line for what didn't go through, drawn as a failure.
    void showFailure(const QString &message);
    bool actionMessageIsFailure() const { return m_messageIsFailure; }

Q_SIGNALS:
    void searchChanged();
    void actionMessageChanged();

private:
    void setMessage(const QString &message, bool failure);

    FriendsService &m_friends;
    LVBlockList &m_blocks;
    SafetyCalls &m_safety;
    SearchState m_searchState = SearchState::idle;
    std::optional<FriendSearchResult> m_result;
    std::optional<QString> m_message;
    bool m_messageIsFailure = false;
    QTimer m_messageTimer;
};
