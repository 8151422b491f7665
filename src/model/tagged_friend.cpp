#include "model/tagged_friend.h"

#include "model/json_fields.h"

namespace {
const QLatin1String kUid("uid");
const QLatin1String kUsername("username");
const QLatin1String kEmail("email");
} // namespace

std::optional<TaggedFriend> TaggedFriend::fromJson(const QJsonObject &object)
{
    TaggedFriend person;
    if (!JsonFields::readRequired(object, kUid, person.uid) || !JsonFields::readRequired(object, kUsername, person.username)
        || !JsonFields::readRequired(object, kEmail, person.email))
        return std::nullopt;
    return person;
}

QJsonObject TaggedFriend::toJson() const
{
    return {{kUid, uid}, {kUsername, username}, {kEmail, email}};
}
