#pragma once

#include "model/archive_event.h"
#include "model/contributor_permission.h"
#include "model/tagged_friend.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One archive as this computer knows it, owned or joined.
struct Archive {
    QUuid id;
    QString name;
    QString ownerEmail;
    QString driveFolderId; // empty while the archive is not set up
    bool isOwner = false;
    std::optional<QString> inviteCode; // compared upper-cased
    std::optional<QString> shareLink;
    ContributorPermission contributorPermission = ContributorPermission::uploadOnly;
    std::optional<QString> festivalName;
    QList<QUuid> eventIds; // saved events that belong to the archive
    QList<ArchiveEvent> archiveEvents;
    std::optional<QList<TaggedFriend>> taggedFriends;
    std::optional<QString> category; // raw text of an ArchiveCategory
    std::optional<QStringList> excludedEventIds;
    std::optional<bool> privateUploads;

    static std::optional<Archive> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    // The member holding the events, which the list codec writes on its own.
    static constexpr QLatin1String archiveEventsKey{"archiveEvents"};

    // The invite code as comparisons use it; empty when there is none.
    QString upperInviteCode() const { return inviteCode.value_or(QString()).toUpper(); }

    friend bool operator==(const Archive &, const Archive &) = default;
};
