#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A friend tagged at an event or on an archive.
struct TaggedFriend {
    QString uid;
    QString username;
    QString email;

    static std::optional<TaggedFriend> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    friend bool operator==(const TaggedFriend &, const TaggedFriend &) = default;
};
