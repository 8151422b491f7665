#pragma once

#include "send/upload_manager.h"

#include <QList>
#include <QString>
#include <QUuid>

// One event's chosen items, in the order they were chosen.
struct EventGroup {
    QUuid eventId;
    QList<MatchedPhoto> items;
};

// The items of one send with each file's bytes once: a file whose SHA-256
// equals that of an earlier item's is left out (the first is kept) and counted
// as identical. Library items and files without a digest are all kept.
struct DistinctItems {
    QList<MatchedPhoto> items;
    int identical = 0;
};
DistinctItems withoutIdenticalFiles(const QList<MatchedPhoto> &items);

// Groups items by their event, groups in order of first appearance.
QList<EventGroup> eventGroupsOf(const QList<MatchedPhoto> &items);

// Which calls a run makes: for each event group the destinations that receive
// it, in destination order. An ordinary upload sends every group everywhere;
// a multi-race upload sends a group only to its event's archive, groups in
// the order of their archives among the destinations, and leaves out a group
// whose event has no archive among them.
struct UploadPlan {
    struct Step {
        EventGroup group;
        QList<int> targets; // indices into the destination list
    };
    QList<Step> steps;
    int total = 1; // the number of calls progress is measured against

    static UploadPlan make(const QList<EventGroup> &groups, const QList<UploadManager::Destination> &destinations,
                           const std::optional<UploadManager::ArchiveKeyForEvent> &archiveKeyForEvent);
};

// The status line's start while sending to one destination: "→ Label: ", or
// in a multi-race upload "Sending to Label (2 of 3): ".
QString uploadStatusPrefix(const QList<UploadManager::Destination> &destinations, int target, bool multiRace);
