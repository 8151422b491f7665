#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class LVBlockList;

// One friend: "users/<me>/friends/<uid>" {"username","email","addedAt"}.
struct FriendRecord {
    QString uid;
    QString username;
    QString email;
    QString addedAt;

    // The cached form, with all four keys.
    static std::optional<FriendRecord> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    friend bool operator==(const FriendRecord &, const FriendRecord &) = default;
};

// One pending request, received or sent:
// "users/<me>/friend_requests/{incoming,outgoing}/<uid>" {"username","email","sentAt"}.
struct FriendRequest {
    QString uid; // the other person
    QString username;
    QString email;
    QString sentAt;

    static std::optional<FriendRequest> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    friend bool operator==(const FriendRequest &, const FriendRequest &) = default;
};

// A user found by username, and how the signed-in user stands to them.
struct FriendSearchResult {
    enum class Relationship { none, isFriend, pendingOutgoing, pendingIncoming };
    QString uid;
    QString username;
    std::optional<QString> email;
    Relationship relationship = Relationship::none;
};

namespace FriendNodes {
// A node keyed by the other users' identifiers; nothing when the reply is
// not an object (a stored "null" is an empty list). Members whose key is not
// a user identifier or whose value is not an object are skipped, and so are
// requests from blocked users when `blocks` is given.
std::optional<QList<FriendRecord>> friends(const QJsonValue &node);
std::optional<QList<FriendRequest>> requests(const QJsonValue &node, const LVBlockList *blocks);
// The friends by username, without regard to case.
void sortByUsername(QList<FriendRecord> &friends);
} // namespace FriendNodes
