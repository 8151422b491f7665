#pragma once

#include "model/archive.h"
#include "model/concert_show.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class UserDefaults;

// The user's saved events, kept in the user defaults in the order they were
// added. Each instance reads the stored list once, when it is created, and
// every save writes its whole list. Lives on the GUI thread.
class EventStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<ConcertShow> shows READ shows WRITE setShows NOTIFY showsChanged)

public:
    static inline const QString saveKey = QStringLiteral("SavedShows_v2");
    // Set once the sample event older versions seeded has been swept out.
    static inline const QString sampleEventSweptKey = QStringLiteral("Loomvale_SavedShowsSampleSwept");

    explicit EventStore(UserDefaults &defaults, QObject *parent = nullptr);

    QList<ConcertShow> shows() const { return m_shows; }
    // Other parts change the list directly and then call save().
    void setShows(const QList<ConcertShow> &shows);

    void load();
    void save();

    // The events of an archive, or with no archive the personal ones.
    QList<ConcertShow> showsForArchive(const std::optional<QUuid> &archiveId) const;
    // Gives each archive the unlinked events its eventIds name; the first
    // archive to link an event keeps it.
    void linkShowsToArchives(const QList<Archive> &archives);
    void linkShows(const QSet<QUuid> &eventIds, const QUuid &archiveId);
    // Replaces the event with the same id and saves; unknown ids change nothing.
    void updateShow(const ConcertShow &show);

    // The bare sample event (no name, "Madison Square Garden" at its fixed
    // place, linked to nothing) that older versions seeded.
    static bool isSampleEvent(const ConcertShow &show);

signals:
    void showsChanged();

private:
    UserDefaults &m_defaults;
    QList<ConcertShow> m_shows;
};
