#pragma once

#include "sources/mac_file_entry.h"

#include <QList>
#include <QString>

#include <functional>
#include <stop_token>

// Lists the photo and video files under a folder or drive, with their size and
// modification time, then thins out siblings that are two copies of one shot.
// Several folders are read at once; the list comes out in the same order
// whatever their timing (depth first, names in byte order). Hidden files and
// folders are skipped, symbolic links are never followed and nothing is
// written. Files whose extension names no photo or video kind cost no
// file-status call. `onProgress` gets the count of files listed so far at
// every 500th, one call at a time, from one of the listing's threads. A stop
// request ends the walk with what was found, thinned. Meant to run off the
// main thread.
QList<MacFileEntry> listMediaFiles(const QString &rootPath,
                                   const std::function<void(int)> &onProgress = {},
                                   std::stop_token stop = {});

// Drops a RAW file beside a non-RAW photo of the same name in the same folder,
// and all but the preferred of several videos of one name; keeps the order.
QList<MacFileEntry> thinSiblingFiles(const QList<MacFileEntry> &entries);
