#pragma once

#include "google/google_drive_service.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class AccountSession;

// The photo and video count of one Drive folder as the home list knows it.
struct DriveCount {
    enum class State { notAsked, counting, counted, failed };
    State state = State::notAsked;
    MediaCount media;
};

// The Drive file counts of the home list's rows, kept for the session: each
// folder is counted once per signed-in session, when a row showing it first
// comes into view, and at most `mostAtOnce` counts run together so a long
// list doesn't flood Drive. A count that failed stays unknown for the
// session, like a count that succeeded stays known, until this user's own
// send into the folder makes it old (`recount`).
class DriveFileCounts : public QObject {
    Q_OBJECT
public:
    static constexpr int mostAtOnce = 4;

    DriveFileCounts(GoogleDriveService &drive, const AccountSession &session, QObject *parent = nullptr);

    DriveCount count(const QString &folderId) const;
    // A row showing the folder came into view: counts it unless it was
    // asked for before in this session.
    void request(const QString &folderId);
    // Files were sent into these folders: what was counted is forgotten, so a
    // row in view asks again, and a count under way counts again once it ends.
    void recount(const QStringList &folderIds);
    int running() const { return m_running; }

Q_SIGNALS:
    void countChanged(const QString &folderId);

private:
    void followSession();
    void startWaiting();
    QCoro::Task<> countFolder(QString folderId, quint64 session);

    GoogleDriveService &m_drive;
    const AccountSession &m_session;
    quint64 m_countsSession = 0;
    QHash<QString, DriveCount> m_counts;
    QStringList m_waiting; // oldest request first
    QSet<QString> m_stale;  // running counts that began before a send into their folder
    int m_running = 0;
};
