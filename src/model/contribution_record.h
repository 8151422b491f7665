#pragma once

#include "model/archive_event.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One joined archive as kept in the user's cloud record: the fields the
// archive manager reads when it restores joined archives after sign-in.
struct ContributionRecord {
    QUuid id;
    QString archiveName;
    QString ownerEmail;
    QString driveFolderId; // may be empty
    QString inviteCode; // may be empty
    std::optional<QString> festivalName;
    QList<ArchiveEvent> archiveEvents;
    std::optional<QStringList> excludedEventIds;
};
