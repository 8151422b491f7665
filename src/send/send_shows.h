#pragma once

#include "model/archive.h"
#include "model/concert_show.h"
#include "model/mac_event.h"

#include <QHash>
#include <QString>
#include <QUuid>

// The upload's event record for each event items are sent to: the archive's
// own event when the archive knows it (carrying its area), else one built
// from the search's copy of the event.
class SendShows {
public:
    // No archive: every show is built from the search's event.
    explicit SendShows(const Archive *archive);

    ConcertShow showFor(const MacEvent &event) const;

    // The same text always gives the same UUID (no version or variant bits),
    // so an event whose identifier is no UUID keeps one show identifier from
    // one preparation to the next.
    static QUuid stableUuid(const QString &text);

private:
    QHash<QString, ArchiveEvent> m_eventsByKey; // upper-cased identifier; the first of a repeated one wins
};
