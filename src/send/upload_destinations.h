#pragma once

#include "model/archive.h"
#include "model/multi_race_plan.h"
#include "send/upload_manager.h"

#include <QList>

// The destinations the upload screen hands to the manager.
namespace UploadDestinations {

// An archive as a destination, keyed by its id's UUID text.
UploadManager::Destination forArchive(const Archive &archive);
// The own Drive first when chosen, then each archive in the given order.
QList<UploadManager::Destination> build(bool toPersonal, const QList<Archive> &archives);
// Every event of the plan mapped to its archive's destination key.
UploadManager::ArchiveKeyForEvent eventArchiveKeys(const MultiRacePlan &plan);

} // namespace UploadDestinations
