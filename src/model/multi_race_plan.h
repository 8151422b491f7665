#pragma once

#include <QHash>
#include <QList>
#include <QUuid>

// A search for several archives at once: the archives in the order the user
// chose them, and which archive each searched event's items go to. An event
// the plan doesn't name sends nothing anywhere.
struct MultiRacePlan {
    QList<QUuid> archiveIds;
    QHash<QUuid, QUuid> archiveForEvent; // event id → archive id

    friend bool operator==(const MultiRacePlan &, const MultiRacePlan &) = default;
};
