#pragma once

#include "model/archive.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// Which page the search hub shows, and the line under each archive card.
namespace HubRules {
// The first archive with the picked id; none (the list) for no pick or a
// pick that names no archive any more.
std::optional<Archive> pickedArchive(const QList<Archive> &allArchives, const std::optional<QUuid> &selected);
// "Owner · 3 events", "Contributor · 1 event"
QString cardDetail(const Archive &archive);
} // namespace HubRules
