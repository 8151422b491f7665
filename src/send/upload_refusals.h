#pragma once

#include "send/upload_manager.h"

#include <QString>

// The texts that stop a run before anything is sent into an archive. Each
// names the archive by its label in double quotation marks.
namespace UploadRefusals {
QString quoted(const QString &label);
// The archive has no Drive folder yet: the owner must claim it, a
// contributor must wait for the owner.
QString notReady(const UploadManager::Destination &destination);
// A look-up that names why the archive takes nothing: "\"Label\": <why>".
QString inviteRefused(const UploadManager::Destination &destination, const QString &why);
QString banned(const UploadManager::Destination &destination);
QString seatsFull(const UploadManager::Destination &destination, qint64 limit);
} // namespace UploadRefusals
