#pragma once

#include "model/archive_event.h"
#include "model/contributor_permission.h"

#include <QList>
#include <QString>

#include <optional>

// The program's view of an archive's invite record, with its events already
// turned into ArchiveEvent values. A snapshot: look the code up again for
// fresher state.
struct ArchiveInvite {
    QString code;
    QString archiveName;
    QString ownerEmail;
    QString driveFolderId; // may be empty
    ContributorPermission contributorPermission = ContributorPermission::uploadOnly;
    std::optional<QString> festivalName;
    QList<ArchiveEvent> archiveEvents;
    std::optional<QString> category;
    std::optional<QString> status;
    std::optional<bool> submissionsPaused;
    std::optional<bool> provisioned;
    std::optional<bool> privateUploads;
    std::optional<QString> thankYouMessage;
    // Only an invite built for record creation carries a value; the gallery
    // setting of a stored record is read on its own path.
    std::optional<bool> galleryEnabled;
};
