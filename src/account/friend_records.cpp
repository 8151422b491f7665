/*
 * Reads friends and friend requests from JSON in two ways. The records' own fromJson is strict and
 * needs each field, the uid included. FriendNodes reads whole database nodes, where each member's
 * key is the uid and a text that can't be read becomes empty, so one incomplete member doesn't
 * cost the list. Both node readers share membersOf and differ in the record they build and in the
 * block filter for requests.
 */
#include "account/friend_records.h"

#include "gates/lv_block_list.h"
#include "model/json_fields.h"
#include "platform/database_path.h"

#include <algorithm>

namespace {
const QLatin1String kUid("uid");
const QLatin1String kUsername("username");
const QLatin1String kEmail("email");
const QLatin1String kAddedAt("addedAt");
const QLatin1String kSentAt("sentAt");

QString textOf(const QJsonObject &object, QLatin1String key)
{
    return JsonFields::readLenient<QString>(object, key).value_or(QString());
}

// The members of a node whose key may name a user, in key order.
template <typename Make>
auto membersOf(const QJsonValue &node, Make make) -> std::optional<QList<decltype(make(QString(), QJsonObject()))>>
{
    using Record = decltype(make(QString(), QJsonObject()));
    // A null node means no members and gives an empty list; any other value that isn't an object
    // gives no list, so callers can tell "nobody" from "unreadable".
    if (!node.isObject() && !node.isNull())
        return std::nullopt;
    QList<Record> records;
    const QJsonObject members = node.toObject();
    for (auto it = members.begin(); it != members.end(); ++it) {
        // A member that isn't an object, or whose key can't be a user id, is skipped without
        // failing the rest.
        if (it.value().isObject() && SegmentGrammar::isUserId(it.key()))
            records.append(make(it.key(), it.value().toObject()));
    }
    return records;
}
} // namespace

std::optional<FriendRecord> FriendRecord::fromJson(const QJsonObject &object)
{
    using JsonFields::readRequired;
    FriendRecord record;
    if (!readRequired(object, kUid, record.uid) || !readRequired(object, kUsername, record.username)
        || !readRequired(object, kEmail, record.email) || !readRequired(object, kAddedAt, record.addedAt))
        return std::nullopt;
    return record;
}

QJsonObject FriendRecord::toJson() const
{
    return QJsonObject{{kUid, uid}, {kUsername, username}, {kEmail, email}, {kAddedAt, addedAt}};
}

std::optional<FriendRequest> FriendRequest::fromJson(const QJsonObject &object)
{
    using JsonFields::readRequired;
    FriendRequest request;
    if (!readRequired(object, kUid, request.uid) || !readRequired(object, kUsername, request.username)
        || !readRequired(object, kEmail, request.email) || !readRequired(object, kSentAt, request.sentAt))
        return std::nullopt;
    return request;
}

QJsonObject FriendRequest::toJson() const
{
    return QJsonObject{{kUid, uid}, {kUsername, username}, {kEmail, email}, {kSentAt, sentAt}};
}

namespace FriendNodes {

std::optional<QList<FriendRecord>> friends(const QJsonValue &node)
{
    return membersOf(node, [](const QString &uid, const QJsonObject &value) {
        // The uid comes from the member's key; a "uid" field inside the value is ignored.
        return FriendRecord{uid, textOf(value, kUsername), textOf(value, kEmail), textOf(value, kAddedAt)};
    });
}

std::optional<QList<FriendRequest>> requests(const QJsonValue &node, const LVBlockList *blocks)
{
    std::optional<QList<FriendRequest>> list = membersOf(node, [](const QString &uid, const QJsonObject &value) {
        return FriendRequest{uid, textOf(value, kUsername), textOf(value, kEmail), textOf(value, kSentAt)};
    });
    // Without a block list the requests pass unfiltered, and an unreadable node stays absent
    // instead of turning into an empty list.
    if (list && blocks)
        list->removeIf([blocks](const FriendRequest &request) { return blocks->isBlocked(request.uid); });
    return list;
}

void sortByUsername(QList<FriendRecord> &friends)
{
    // Ignores case, so "Ann" and "ann" compare equal, and the stable sort keeps such friends in
    // their incoming order. Records with an empty username come first.
    std::stable_sort(friends.begin(), friends.end(), [](const FriendRecord &a, const FriendRecord &b) {
        return a.username.toLower() < b.username.toLower();
    });
}

} // namespace FriendNodes
