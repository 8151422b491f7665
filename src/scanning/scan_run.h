#pragma once

#include "model/area_payload.h"
#include "model/concert_show.h"
#include "model/matched_photo.h"
#include "platform/clock.h"
#include "platform/library_asset.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <functional>
#include <stop_token>

using MatchGroups = QHash<QUuid, QList<MatchedPhoto>>;

// What one library scan found: full matches and the partial matches that are
// likely camera originals, each oldest capture first and grouped by event,
// with the measurements of the run.
struct ScanResults {
    QList<MatchedPhoto> matched;
    MatchGroups showMatches;
    QList<MatchedPhoto> partials;
    MatchGroups showPartials;
    QMap<QString, QString> timings;
};

// The events and areas a scan tests against, copied when the scan starts so
// changes made while it runs never reach it.
struct ScanInputs {
    QList<ConcertShow> shows;
    QHash<QUuid, AreaPayload> eventAreas;
};

// Tests the library's items against the events, one item at a time, on the
// calling thread. `onProgress` gets (items tested, items in all) at the first
// dated item, every 100th and the last. Items without a creation date are
// skipped. A stop request ends it early with what it has; the caller then
// drops the result. `fetchSeconds` is how long reading the library took.
ScanResults runScan(const QList<LibraryAsset> &assets, const ScanInputs &inputs, const Clock &clock,
                    double fetchSeconds, const std::function<void(double progress, int total)> &onProgress,
                    std::stop_token stop = {});

// The stable oldest-first sort and the grouping by event identifier; shared
// with the benchmarks.
void sortOldestFirst(QList<MatchedPhoto> &photos);
MatchGroups groupByEvent(const QList<MatchedPhoto> &photos);
