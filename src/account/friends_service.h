#pragma once

#include "account/friend_records.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

class AccountSession;
struct AppConfig;
class Clock;
class DatabaseClient;
class DatabasePath;
class LVBlockList;
class NotificationLedger;
struct SessionActor;
class UserDefaults;
class UsernameService;

// The signed-in user's side of the friend graph: friends, requests received
// and sent, kept in the user's node and mirrored in the other person's, with
// a cached copy in the user defaults for the screens before the first
// refresh. New requests and acceptances are announced through the ledger.
//
// A request or an acceptance writes two nodes; when the second write fails
// the first is undone, so nobody is left with a one-sided request or
// friendship. The lists and their cache belong to one user: a change of
// session empties them before anything is read for the new user.
// Identifiers read from the database are checked before they name a path.
// Lives on the GUI thread.
class FriendsService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<FriendRecord> friends READ friends NOTIFY friendsChanged)
    Q_PROPERTY(QList<FriendRequest> incomingRequests READ incomingRequests NOTIFY incomingRequestsChanged)
    Q_PROPERTY(QList<FriendRequest> outgoingRequests READ outgoingRequests NOTIFY outgoingRequestsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    static inline const QString friendsKey = QStringLiteral("Tavrin_Friends");
    static inline const QString incomingKey = QStringLiteral("Tavrin_IncomingRequests");
    static inline const QString outgoingKey = QStringLiteral("Tavrin_OutgoingRequests");
    // Whose lists the three cached copies are.
    static inline const QString cacheOwnerKey = QStringLiteral("Tavrin_FriendsOwner");

    FriendsService(DatabaseClient &database, AccountSession &session, UsernameService &usernames,
                   NotificationLedger &ledger, const LVBlockList &blocks, UserDefaults &defaults, Clock &clock,
                   QObject *parent = nullptr);

    QList<FriendRecord> friends() const { return m_friends; }
    QList<FriendRequest> incomingRequests() const { return m_incoming; }
    QList<FriendRequest> outgoingRequests() const { return m_outgoing; }
    bool isLoading() const { return m_isLoading; }

    // Empties the lists when the session is not the one they belong to, then
    // shows the signed-in user's cached copy. The root calls it whenever the
    // session changes; every operation first.
    void followSession();
    // Removes the cached copy of anyone's lists but the signed-in user's from
    // this computer (any at all while nobody is signed in).
    void removeOthersCache();

    QCoro::Task<> refresh();
    // True when the request is stored on both sides.
    QCoro::Task<bool> sendRequest(QString targetUid, QString targetUsername, QString targetEmail);
    // True when the friendship is stored on both sides.
    QCoro::Task<bool> acceptRequest(QString senderUid);
    QCoro::Task<> declineRequest(QString senderUid);
    QCoro::Task<> removeFriend(QString friendUid);
    // The user with that username (lower-cased, spaces and tabs trimmed).
    QCoro::Task<std::optional<FriendSearchResult>> searchUser(QString name);

Q_SIGNALS:
    void friendsChanged();
    void incomingRequestsChanged();
    void outgoingRequestsChanged();
    void isLoadingChanged();

private:
    // Follows the session first, so lists of an earlier one are never shown.
    std::optional<SessionActor> actor();
    QString myName() const;
    void announce(const QString &recipientUid, bool accepted);
    void loadCache();
    void saveCache();
    void setFriends(const QList<FriendRecord> &friends);
    void setIncoming(const QList<FriendRequest> &requests);
    void setOutgoing(const QList<FriendRequest> &requests);
    void setIsLoading(bool value);

    DatabaseClient &m_database;
    AccountSession &m_session;
    UsernameService &m_usernames;
    NotificationLedger &m_ledger;
    const LVBlockList &m_blocks;
    UserDefaults &m_defaults;
    Clock &m_clock;
    std::optional<quint64> m_listsSession;
    QList<FriendRecord> m_friends;
    QList<FriendRequest> m_incoming;
    QList<FriendRequest> m_outgoing;
    bool m_isLoading = false;
};

// The text a user sends a friend who doesn't have the program yet.
QString friendInviteText(const std::optional<QString> &username, const AppConfig &config);
