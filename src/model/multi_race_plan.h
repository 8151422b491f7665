#pragma once

#include <QHash>
#include <QList>
#include <QUuid>

// What opens the several-races contribution screen once the races are
// joined: the joined archives in join order, each once, and how many codes of
// the link were left out. `id` is new for every request.
struct MultiContributeRequest {
    QUuid id;
    QList<QUuid> archiveIds;
    int skippedCount = 0;

    friend bool operator==(const MultiContributeRequest &, const MultiContributeRequest &) = default;
};

// A search for several archives at once: the archives in the order the user
// chose them, and which archive each searched event's items go to. An event
// the plan doesn't name sends nothing anywhere.
struct MultiRacePlan {
    QList<QUuid> archiveIds;
    QHash<QUuid, QUuid> archiveForEvent; // event id → archive id

    friend bool operator==(const MultiRacePlan &, const MultiRacePlan &) = default;
};
