#pragma once

#include "model/archive.h"
#include "model/matched_photo.h"
#include "model/multi_race_plan.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// What the upload screen works out from the chosen items and destinations:
// where each item goes, which items were already sent there, and which
// archives a plan's items reach. Pure functions over the screen's inputs.
namespace UploadSelection {

// The destination key of the user's own Drive.
inline const QString personalKey = QStringLiteral("personal");
// An archive's destination key: its id as upper-case hyphenated UUID text.
QString archiveKey(const QUuid &archiveId);

// The chosen archive ids in a stable order: as the archive lists hold them
// (owned first, then joined), then ids no list holds, by their text.
QList<QUuid> orderedArchiveIds(const QSet<QUuid> &selected, const QList<Archive> &allArchives);
// "personal" first when the own Drive is chosen, then each archive's key.
QStringList destinationKeys(bool toPersonal, const QList<QUuid> &archiveIds);
// The first archive of the lists with each id; ids that name none are left out.
QList<Archive> resolveArchives(const QList<QUuid> &ids, const QList<Archive> &allArchives);
// The plan's archives that receive at least one of the items, in the plan's
// order, as the lists hold them; empty without a plan.
QList<Archive> multiRaceArchives(const QList<MatchedPhoto> &items, const std::optional<MultiRacePlan> &plan,
                                 const QList<Archive> &allArchives);

struct Counts {
    // Items already sent under every key they have.
    int alreadyUploaded = 0;
    // Positions of the items still missing under at least one of their keys.
    QList<qsizetype> toUpload;

    friend bool operator==(const Counts &, const Counts &) = default;
};

// Without a plan every item has all the destination keys; with one, an item
// has only the key of the archive the plan gives its event, and an item of
// an event the plan doesn't assign has no key: it is neither counted as
// sent nor listed to send. No keys at all (nothing chosen) counts nothing.
Counts count(const QList<MatchedPhoto> &items, const QStringList &keys, const std::optional<MultiRacePlan> &plan,
             const QSet<QString> &uploadedSet);

} // namespace UploadSelection
