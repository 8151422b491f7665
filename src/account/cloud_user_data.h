#pragma once

#include "account/cloud_contribution.h"
#include "model/archive.h"
#include "model/concert_show.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The lists of the user's cloud record, each a child of "users/<uid>".
enum class CloudList { events, ownedArchives, contributions, uploadHistory };

QString cloudListKey(CloudList list);

// The profile stamp of the user's node; its three keys are merged into the
// stored profile, whose other keys belong to other writers.
struct UserProfile {
    QString email;
    QString googleUid;
    QString lastSyncAt; // ISO 8601 UTC

    static std::optional<UserProfile> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    friend bool operator==(const UserProfile &, const UserProfile &) = default;
};

// One user's cloud record as read or as built for writing. An absent list
// says nothing (a push leaves the stored one alone); an empty one holds no
// entries. The record names the user and session it was read or built for,
// so it is never merged into, or written for, anyone else.
struct CloudUserData {
    QString uid;
    quint64 session = 0;
    UserProfile profile;
    std::optional<QList<ConcertShow>> events;
    std::optional<QList<Archive>> ownedArchives;
    std::optional<QList<CloudContribution>> contributions;
    std::optional<QStringList> uploadHistory;

    // Read records only: the lists whose cloud copy could not be read (the
    // request failed or the value was not a list). They are never merged and
    // never pushed back whole over the cloud copy.
    QSet<CloudList> unreadable;
    // Read records only: entries of readable lists that did not decode. They
    // are set aside and written back with the list, never dropped by a push.
    QHash<CloudList, QJsonArray> keptEntries;
};
