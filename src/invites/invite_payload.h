#pragma once

#include "invites/event_payload.h"
#include "model/archive_invite.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The invite record of an archive, as stored under "invites/<CODE>".
struct InvitePayload {
    QString code;
    QString archiveName;
    QString ownerEmail;
    QString driveFolderId; // empty while the archive has no folder yet
    QString contributorPermission; // stored text, parsed by asArchiveInvite
    std::optional<QString> festivalName;
    QString createdAt; // time text
    QList<EventPayload> events;
    std::optional<QString> category;
    std::optional<QString> status; // "retired", "lapsed" or active
    std::optional<QString> retiredAt;
    std::optional<bool> submissionsPaused;
    std::optional<bool> provisioned;
    std::optional<QMap<QString, QString>> managers; // kept, never written
    std::optional<bool> privateUploads;
    std::optional<QString> thankYouMessage;
    std::optional<bool> galleryEnabled;

    // Strict: a missing required key, a wrong type, or an event that fails
    // fails the record. "events" is read as an array or, as the realtime
    // database returns lists, as an object keyed by position; null holes left
    // by deleted entries are skipped.
    static std::optional<InvitePayload> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    // Never fails: any permission text other than "Can Add Events" reads as
    // upload-only.
    ArchiveInvite asArchiveInvite() const;
};
