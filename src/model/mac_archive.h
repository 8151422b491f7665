#pragma once

#include "model/mac_event.h"

#include <QList>
#include <QString>

#include <optional>

struct Archive;

// An archive as the desktop search works on it: a read-only copy whose events
// are kept newest first.
struct MacArchive {
    QString id; // the local archive's UUID, upper case
    QString name;
    QString ownerEmail;
    std::optional<QString> inviteCode; // never empty
    QString driveFolderId;
    bool isOwner = false;
    std::optional<QString> festivalName;
    QList<MacEvent> events;

    // Every event of the archive, disabled and locked ones included; areas
    // arrive later with the invite record's events.
    static MacArchive from(const Archive &archive);
};

// Events count by their ids only: a list refreshed from the invite record with
// the same events in the same order is the same archive.
bool operator==(const MacArchive &a, const MacArchive &b);
size_t qHash(const MacArchive &archive, size_t seed = 0);
