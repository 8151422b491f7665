#include "screens/home/drive_file_counts.h"

#include "platform/account_session.h"

#include <QPointer>

DriveFileCounts::DriveFileCounts(GoogleDriveService &drive, const AccountSession &session, QObject *parent)
    : QObject(parent)
    , m_drive(drive)
    , m_session(session)
    , m_countsSession(session.sessionNumber())
{
}

DriveCount DriveFileCounts::count(const QString &folderId) const
{
    if (m_session.sessionNumber() != m_countsSession)
        return {};
    return m_counts.value(folderId);
}

void DriveFileCounts::followSession()
{
    if (m_session.sessionNumber() == m_countsSession)
        return;
    // Another account's folders, or none: what was counted is not theirs.
    m_countsSession = m_session.sessionNumber();
    m_counts.clear();
    m_waiting.clear();
    m_stale.clear();
}

void DriveFileCounts::request(const QString &folderId)
{
    if (folderId.isEmpty())
        return;
    followSession();
    if (m_counts.value(folderId).state != DriveCount::State::notAsked)
        return;
    m_counts[folderId].state = DriveCount::State::counting;
    m_waiting.append(folderId);
    Q_EMIT countChanged(folderId);
    startWaiting();
}

void DriveFileCounts::recount(const QStringList &folderIds)
{
    followSession();
    for (const QString &folderId : folderIds) {
        const auto found = m_counts.constFind(folderId);
        // Not asked yet, or waiting its turn: its count will be a fresh one.
        if (found == m_counts.cend() || m_waiting.contains(folderId))
            continue;
        if (found->state == DriveCount::State::counting) {
            m_stale.insert(folderId);
            continue;
        }
        m_counts.erase(found);
        Q_EMIT countChanged(folderId);
    }
}

void DriveFileCounts::startWaiting()
{
    while (m_running < mostAtOnce && !m_waiting.isEmpty()) {
        ++m_running;
        QCoro::connect(countFolder(m_waiting.takeFirst(), m_countsSession), this, [] {});
    }
}

QCoro::Task<> DriveFileCounts::countFolder(QString folderId, quint64 session)
{
    QPointer<DriveFileCounts> self(this);
    const std::optional<MediaCount> media = co_await m_drive.countMedia(folderId);
    if (!self)
        co_return;
    --m_running;
    // A count of an earlier session goes nowhere; the new one asks again.
    if (session == m_countsSession) {
        // Begun before a send into the folder ended: counted again, still loading.
        if (m_stale.remove(folderId)) {
            m_waiting.append(folderId);
        } else {
            DriveCount &entry = m_counts[folderId];
            entry.state = media ? DriveCount::State::counted : DriveCount::State::failed;
            entry.media = media.value_or(MediaCount{});
            Q_EMIT countChanged(folderId);
        }
    }
    startWaiting();
}
