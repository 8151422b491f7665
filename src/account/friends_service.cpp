/*
 * Keeps the signed-in user's friends and requests in three lists that follow the database, the
 * session and the block list. An operation on a friend or a request starts with actor(), which
 * first moves the lists to the current session, then awaits its database calls. After each await
 * it checks that the service still exists and that the session is the same before it touches a
 * member or goes on to the next write. Lists change through setters that signal real changes only,
 * and saveCache() then stores all three under the user's id. A new request or an acceptance ends
 * in announce(), which hands a notice to the ledger.
 */
#include "account/friends_service.h"

#include "account/account_log.h"
#include "account/iso_time.h"
#include "account/notification_ledger.h"
#include "account/username_rules.h"
#include "account/username_service.h"
#include "gates/lv_block_list.h"
#include "platform/account_session.h"
#include "platform/app_config.h"
#include "platform/clock.h"
#include "platform/database_client.h"
#include "platform/horizontal_trim.h"
#include "platform/json_codec.h"
#include "platform/session_actor.h"
#include "platform/user_defaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUuid>

namespace {
// friendPath() and requestPath() both start from this node and pass the second identifier on with
// the same grammar check.
DatabasePath userPath(const QString &uid)
{
    return DatabasePath(QStringLiteral("users")).child(uid, SegmentGrammar::isUserId);
}

// One friendship is two nodes, friendPath(a, b) and friendPath(b, a). The first argument is the
// person whose list the entry is in.
DatabasePath friendPath(const QString &owner, const QString &other)
{
    return userPath(owner).child(QStringLiteral("friends")).child(other, SegmentGrammar::isUserId);
}

// A request from a to b is also two nodes: requestPath(b, "incoming", a) in the receiver's box and
// requestPath(a, "outgoing", b) in the sender's. Swapping the identifiers without swapping the box
// names another request.
DatabasePath requestPath(const QString &owner, const char *box, const QString &other)
{
    return userPath(owner)
        .child(QStringLiteral("friend_requests"))
        .child(QString::fromLatin1(box))
        .child(other, SegmentGrammar::isUserId);
}

// The body has no uid because the node's key carries it. The time goes under "sentAt" for requests
// and "addedAt" for friends, the keys that tell the two forms apart.
QJsonObject nodeBody(const QString &username, const QString &email, const char *timeKey, const QString &time)
{
    return QJsonObject{{QStringLiteral("username"), username},
                       {QStringLiteral("email"), email},
                       {QString::fromLatin1(timeKey), time}};
}

// The cached form is an array, which has no keys to hold the identifiers, so each element comes
// from toJson() with its uid inside.
template <typename Record>
QByteArray encodeList(const QList<Record> &records)
{
    QJsonArray array;
    for (const Record &record : records)
        array.append(record.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// All or nothing: one element that can't be read makes the whole list nothing, so a partly
// readable cache isn't shown as if it were complete. A stored "[]" is different, as it gives an
// empty list.
template <typename Record>
std::optional<QList<Record>> decodeList(const std::optional<QByteArray> &data)
{
    if (!data)
        return std::nullopt;
    // Bytes that aren't JSON give a null document, so the array test below covers broken data as
    // well as a wrong shape.
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    if (!document.isArray())
        return std::nullopt;
    QList<Record> records;
    for (const QJsonValue &element : document.array()) {
        std::optional<Record> record = element.isObject() ? Record::fromJson(element.toObject()) : std::nullopt;
        if (!record)
            return std::nullopt;
        records.append(*record);
    }
    return records;
}

template <typename Record>
bool holds(const QList<Record> &records, const QString &uid)
{
    return std::any_of(records.cbegin(), records.cend(), [&](const Record &r) { return r.uid == uid; });
}

// Takes its own copy, so the member list stays as it was and the setter can still compare old with
// new.
template <typename Record>
QList<Record> without(QList<Record> records, const QString &uid)
{
    records.removeIf([&](const Record &r) { return r.uid == uid; });
    return records;
}
} // namespace

// The collaborators are held by reference and must outlive the service. The block list's signal is
// tied to this object, so the handler ends with it.
FriendsService::FriendsService(DatabaseClient &database, AccountSession &session, UsernameService &usernames,
                               NotificationLedger &ledger, const LVBlockList &blocks, UserDefaults &defaults,
                               Clock &clock, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_session(session)
    , m_usernames(usernames)
    , m_ledger(ledger)
    , m_blocks(blocks)
    , m_defaults(defaults)
    , m_clock(clock)
{
    // m_listsSession starts empty and so equals no session number. This first call therefore
    // always goes on to load the cache.
    followSession();
    // A block hides the person's request and friend entry at once; the
    // backend ends the friendship, which the next refresh reads.
    connect(&blocks, &LVBlockList::blockedChanged, this, [this] {
        // The filtering works on copies so that the setters see a difference and send their
        // signals. Requests sent to a blocked person aren't touched here, in line with refresh(),
        // which doesn't filter them either.
        QList<FriendRecord> friends = m_friends;
        friends.removeIf([this](const FriendRecord &record) { return m_blocks.isBlocked(record.uid); });
        QList<FriendRequest> incoming = m_incoming;
        incoming.removeIf([this](const FriendRequest &request) { return m_blocks.isBlocked(request.uid); });
        // A change of the block list that concerns nobody in these lists costs no cache write.
        if (friends == m_friends && incoming == m_incoming)
            return;
        setFriends(friends);
        setIncoming(incoming);
        saveCache();
    });
}

void FriendsService::followSession()
{
    if (m_listsSession == m_session.sessionNumber())
        return;
    // The number is stored before the setters send their signals, so a slot that calls back into
    // this service finds the session already followed and doesn't start over.
    m_listsSession = m_session.sessionNumber();
    setFriends({});
    setIncoming({});
    setOutgoing({});
    // The lists have to be empty by now: loadCache() sets only what it can read and would
    // otherwise leave the earlier user's entries in place.
    loadCache();
}

// Going through here rather than to SessionActor directly is what makes the checks against
// m_friends, m_incoming and m_outgoing refer to the right user.
std::optional<SessionActor> FriendsService::actor()
{
    followSession();
    return SessionActor::current(m_session);
}

// The name for notices: the username, then the email address, then "Someone". The stored nodes
// don't use it, as they keep username and email apart and leave a missing one blank.
QString FriendsService::myName() const
{
    if (const std::optional<QString> username = m_usernames.currentUsername())
        return *username;
    return m_session.userEmail().value_or(QStringLiteral("Someone"));
}

void FriendsService::loadCache()
{
    const std::optional<QString> uid = m_session.userId();
    // uid holds a value at this point, so a cache without an owner compares unequal and is ignored
    // like one that belongs to somebody else.
    if (!uid || m_defaults.string(cacheOwnerKey) != uid)
        return;
    // The three lists are decoded independently, so one damaged copy leaves only its own list
    // empty until the next refresh.
    if (auto friends = decodeList<FriendRecord>(m_defaults.data(friendsKey)))
        setFriends(*friends);
    if (auto incoming = decodeList<FriendRequest>(m_defaults.data(incomingKey)))
        setIncoming(*incoming);
    if (auto outgoing = decodeList<FriendRequest>(m_defaults.data(outgoingKey)))
        setOutgoing(*outgoing);
}

void FriendsService::removeOthersCache()
{
    const std::optional<QString> owner = m_defaults.string(cacheOwnerKey);
    // The owner has to be tested first. With no owner stored and nobody signed in, two empty
    // optionals would compare equal and the copies would stay.
    if (owner && owner == m_session.userId())
        return;
    for (const QString &key : {cacheOwnerKey, friendsKey, incomingKey, outgoingKey})
        m_defaults.remove(key);
}

// The owner written is whoever is signed in now, so the lists must belong to that session when
// this is called. All three are written even if one changed, which keeps them under one owner.
void FriendsService::saveCache()
{
    const std::optional<QString> uid = m_session.userId();
    if (!uid)
        return;
    m_defaults.setString(cacheOwnerKey, *uid);
    m_defaults.setData(friendsKey, encodeList(m_friends));
    m_defaults.setData(incomingKey, encodeList(m_incoming));
    m_defaults.setData(outgoingKey, encodeList(m_outgoing));
}

// Reads the three nodes one after the other and applies each reply by itself. A read that fails
// leaves its list as it was and doesn't stop the next.
QCoro::Task<> FriendsService::refresh()
{
    const std::optional<SessionActor> me = actor();
    if (!me)
        co_return;
    // The service can be destroyed while a reply is awaited. The pointer turns null then, and it
    // is tested before any member is used.
    const QPointer<FriendsService> self(this);
    setIsLoading(true);

    const DatabasePath friendsNode = userPath(me->uid).child(QStringLiteral("friends"));
    const DatabaseReply friendsReply = co_await m_database.get(friendsNode);
    if (!self)
        co_return;
    // An empty optional means the reply had the wrong shape, while a stored null gives an empty
    // list and so does clear the friends. The session test keeps a late reply out of the next
    // user's lists.
    if (std::optional<QList<FriendRecord>> friends = FriendNodes::friends(friendsReply.value);
        friendsReply.isSuccess() && friends && me->stillCurrent(m_session)) {
        FriendNodes::sortByUsername(*friends);
        setFriends(*friends);
    }
    const DatabasePath incomingNode = userPath(me->uid).child(QStringLiteral("friend_requests")).child(QStringLiteral("incoming"));
    const DatabaseReply incomingReply = co_await m_database.get(incomingNode);
    if (!self)
        co_return;
    // Passing the block list drops requests from blocked people, so a refresh doesn't bring back
    // what the block handler removed.
    if (auto incoming = FriendNodes::requests(incomingReply.value, &m_blocks); incomingReply.isSuccess() && incoming && me->stillCurrent(m_session))
        setIncoming(*incoming);
    const DatabasePath outgoingNode = userPath(me->uid).child(QStringLiteral("friend_requests")).child(QStringLiteral("outgoing"));
    const DatabaseReply outgoingReply = co_await m_database.get(outgoingNode);
    if (!self)
        co_return;
    // No block list is passed: these are the user's own requests, and they stay listed whoever
    // they went to.
    if (auto outgoing = FriendNodes::requests(outgoingReply.value, nullptr); outgoingReply.isSuccess() && outgoing && me->stillCurrent(m_session))
        setOutgoing(*outgoing);
    if (me->stillCurrent(m_session))
        saveCache();
    // Reached after a change of session too, so the flag doesn't stay set when the replies could
    // no longer be used.
    setIsLoading(false);
}

// The arguments are taken by value because the coroutine outlives the call that started it, and
// references could dangle after the first await.
QCoro::Task<bool> FriendsService::sendRequest(QString targetUid, QString targetUsername, QString targetEmail)
{
    const std::optional<SessionActor> me = actor();
    // Nothing is written for an identifier that fails the grammar, for the user's own, for a
    // friend or for a person already asked. These tests rely on actor() having brought the lists
    // up to the session.
    if (!me || !SegmentGrammar::isUserId(targetUid) || targetUid == me->uid || holds(m_friends, targetUid)
        || holds(m_outgoing, targetUid))
        co_return false;
    const QPointer<FriendsService> self(this);
    // One instant serves both nodes and the local entry, so the three agree on when the request
    // was sent.
    const QString now = isoTimeText(m_clock.now());
    const QJsonObject theirInbox = nodeBody(m_usernames.currentUsername().value_or(QString()),
                                            m_session.userEmail().value_or(QString()), "sentAt", now);
    const QJsonObject myOutbox = nodeBody(targetUsername, targetEmail, "sentAt", now);

    const DatabasePath incoming = requestPath(targetUid, "incoming", me->uid);
    // The other person's box comes first. If this write fails, the user's own node hasn't been
    // touched and there is nothing to undo.
    const DatabaseReply asked = co_await m_database.put(incoming, theirInbox);
    if (!self || !asked.isSuccess() || !me->stillCurrent(m_session))
        co_return false;
    const DatabasePath outgoing = requestPath(me->uid, "outgoing", targetUid);
    const DatabaseReply kept = co_await m_database.put(outgoing, myOutbox);
    if (!self || !me->stillCurrent(m_session))
        co_return false;
    if (!kept.isSuccess()) {
        // Half a request would sit in their inbox with nothing on this side.
        const DatabaseReply undone = co_await m_database.remove(incoming);
        if (!undone.isSuccess())
            qCWarning(lcAccount) << "a one-sided friend request stays:" << undone.status;
        co_return false;
    }
    // Adds to the list as it is now rather than to a copy from before the awaits, so a refresh
    // that finished in between isn't lost.
    setOutgoing(m_outgoing + QList{FriendRequest{targetUid, targetUsername, targetEmail, now}});
    saveCache();
    announce(targetUid, false);
    co_return true;
}

// Works in a fixed order: the user's friend entry, the sender's friend entry, the user's incoming
// node, the sender's outgoing node. The local lists and the notice wait until all four steps have
// succeeded.
QCoro::Task<bool> FriendsService::acceptRequest(QString senderUid)
{
    const std::optional<SessionActor> me = actor();
    if (!me)
        co_return false;
    const auto found = std::find_if(m_incoming.cbegin(), m_incoming.cend(),
                                    [&](const FriendRequest &request) { return request.uid == senderUid; });
    // Only a request in the local list can be accepted, since the sender's username and email are
    // taken from it.
    if (found == m_incoming.cend())
        co_return false;
    // Copied out because the iterator points into m_incoming, which a refresh or a block may
    // replace during an await.
    const FriendRequest request = *found;
    const QPointer<FriendsService> self(this);
    const QString now = isoTimeText(m_clock.now());
    const QJsonObject myFriend = nodeBody(request.username, request.email, "addedAt", now);
    const QJsonObject theirFriend = nodeBody(m_usernames.currentUsername().value_or(QString()),
                                             m_session.userEmail().value_or(QString()), "addedAt", now);

    const DatabasePath mine = friendPath(me->uid, senderUid);
    const DatabaseReply added = co_await m_database.put(mine, myFriend);
    if (!self || !added.isSuccess() || !me->stillCurrent(m_session))
        co_return false;
    const DatabasePath theirs = friendPath(senderUid, me->uid);
    const DatabaseReply mirrored = co_await m_database.put(theirs, theirFriend);
    if (!self || !me->stillCurrent(m_session))
        co_return false;
    if (!mirrored.isSuccess()) {
        // A friendship only one side holds would never show on the other.
        const DatabaseReply undone = co_await m_database.remove(mine);
        if (!undone.isSuccess())
            qCWarning(lcAccount) << "a one-sided friendship stays:" << undone.status;
        co_return false;
    }
    // The request nodes go only after both friend entries are stored. A failure before this point
    // leaves the request in place, so it can be accepted again.
    const DatabasePath answered = requestPath(me->uid, "incoming", senderUid);
    const DatabaseReply cleared = co_await m_database.remove(answered);
    if (!self || !cleared.isSuccess() || !me->stillCurrent(m_session))
        co_return false;
    const DatabasePath theirRequest = requestPath(senderUid, "outgoing", me->uid);
    const DatabaseReply clearedTheirs = co_await m_database.remove(theirRequest);
    if (!self || !clearedTheirs.isSuccess() || !me->stillCurrent(m_session))
        co_return false;

    // The new friend is added at the end; the order by username comes with the next successful
    // refresh.
    setFriends(m_friends + QList{FriendRecord{senderUid, request.username, request.email, now}});
    setIncoming(without(m_incoming, senderUid));
    saveCache();
    announce(senderUid, true);
    co_return true;
}

// Clears both halves of the request, the user's own first, and then the local entry. Unlike an
// acceptance, it sends the other person no notice.
QCoro::Task<> FriendsService::declineRequest(QString senderUid)
{
    const std::optional<SessionActor> me = actor();
    if (!me)
        co_return;
    const QPointer<FriendsService> self(this);
    const DatabasePath mine = requestPath(me->uid, "incoming", senderUid);
    co_await m_database.remove(mine);
    if (!self || !me->stillCurrent(m_session))
        co_return;
    const DatabasePath theirs = requestPath(senderUid, "outgoing", me->uid);
    co_await m_database.remove(theirs);
    if (!self || !me->stillCurrent(m_session))
        co_return;
    setIncoming(without(m_incoming, senderUid));
    saveCache();
}

// Takes the friendship out of both people's nodes before it leaves the local list. No notice is
// sent.
QCoro::Task<> FriendsService::removeFriend(QString friendUid)
{
    const std::optional<SessionActor> me = actor();
    if (!me)
        co_return;
    const QPointer<FriendsService> self(this);
    const DatabasePath mine = friendPath(me->uid, friendUid);
    co_await m_database.remove(mine);
    if (!self || !me->stillCurrent(m_session))
        co_return;
    const DatabasePath theirs = friendPath(friendUid, me->uid);
    co_await m_database.remove(theirs);
    if (!self || !me->stillCurrent(m_session))
        co_return;
    setFriends(without(m_friends, friendUid));
    saveCache();
}

// Takes two reads: "usernames/<name>" gives the holder's identifier, and that user's profile gives
// the email. For example "Alice " is looked up as "alice", and that form is also the username in
// the result.
QCoro::Task<std::optional<FriendSearchResult>> FriendsService::searchUser(QString name)
{
    const QString normalised = trimmedHorizontal(name.toLower());
    // A name that can't be one is never looked up (nor sent as a path).
    if (!UsernameRules::isName(normalised))
        co_return std::nullopt;
    const QPointer<FriendsService> self(this);
    const DatabasePath claim = DatabasePath(QStringLiteral("usernames")).child(normalised, UsernameRules::isName);
    const DatabaseReply holder = co_await m_database.get(claim);
    // A name nobody holds gives a null reply, which becomes an empty object without a "uid", so it
    // fails the same test as a malformed entry.
    const QJsonValue uidValue = holder.value.toObject().value(QStringLiteral("uid"));
    if (!self || !holder.isSuccess() || !uidValue.isString() || !SegmentGrammar::isUserId(uidValue.toString()))
        co_return std::nullopt;
    const QString uid = uidValue.toString();
    // Users don't find themselves. While nobody is signed in the comparison is false and the
    // search goes on.
    if (uid == m_session.userId())
        co_return std::nullopt;

    const DatabasePath emailPath = userPath(uid).child(QStringLiteral("profile")).child(QStringLiteral("email"));
    const DatabaseReply profile = co_await m_database.get(emailPath);
    if (!self)
        co_return std::nullopt;
    FriendSearchResult result;
    result.uid = uid;
    result.username = normalised;
    // The email is optional: if it can't be read, the person is still found, only without one.
    if (profile.isSuccess() && profile.value.isString())
        result.email = profile.value.toString();
    using Relationship = FriendSearchResult::Relationship;
    // The first match wins, so a person who is in both the friends and the outgoing list counts as
    // a friend. The lists are consulted after the awaits and show the standing at the end of the
    // search.
    result.relationship = holds(m_friends, uid) ? Relationship::isFriend
        : holds(m_outgoing, uid)                ? Relationship::pendingOutgoing
        : holds(m_incoming, uid)                ? Relationship::pendingIncoming
                                                : Relationship::none;
    co_return result;
}

// Builds texts such as "alice wants to be friends". The sender isn't set here because the ledger's
// send() adds it to the metadata.
void FriendsService::announce(const QString &recipientUid, bool accepted)
{
    NotificationEntry entry;
    entry.id = JsonCodec::uuidText(QUuid::createUuid());
    entry.type = accepted ? NotificationType::friendAccepted : NotificationType::friendRequest;
    entry.recipientUid = recipientUid;
    entry.message = myName()
        + (accepted ? QStringLiteral(" accepted your friend request") : QStringLiteral(" wants to be friends"));
    entry.createdAt = isoTimeText(m_clock.now());
    // Nothing waits for the delivery: the caller reports success on the strength of the stored
    // nodes alone.
    QCoro::connect(m_ledger.send(entry), this, [] {});
}

// Like the other setters, it signals only when the value differs, and order counts as a
// difference. The member is assigned before the signal, so slots read the new list.
void FriendsService::setFriends(const QList<FriendRecord> &friends)
{
    if (m_friends == friends)
        return;
    m_friends = friends;
    Q_EMIT friendsChanged();
}

void FriendsService::setIncoming(const QList<FriendRequest> &requests)
{
    if (m_incoming == requests)
        return;
    m_incoming = requests;
    Q_EMIT incomingRequestsChanged();
}

void FriendsService::setOutgoing(const QList<FriendRequest> &requests)
{
    if (m_outgoing == requests)
        return;
    m_outgoing = requests;
    Q_EMIT outgoingRequestsChanged();
}

void FriendsService::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

QString friendInviteText(const std::optional<QString> &username, const AppConfig &config)
{
    return username.value_or(QStringLiteral("Your friend"))
        + QStringLiteral(" wants to connect on Loomvale! 📸\n\n"
                         "Loomvale helps you find and share photos from events you attend together.\n\n"
                         "Get started:\n1. Download Loomvale: ")
        + config.downloadPageUrl().toString() + QStringLiteral("\n2. Add ") + username.value_or(QStringLiteral("them"))
        + QStringLiteral(" as a friend once you're in!");
}
