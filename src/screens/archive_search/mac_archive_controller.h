#pragma once

#include "screens/archive_search/mac_archive_services.h"
#include "screens/archive_search/mac_viewer_state.h"
#include "model/mac_archive.h"

#include <QObject>
#include <QSet>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>

class MacPhotoSearch;
class MacSendPrep;

// What one archive's search screen decides and does, apart from its widgets:
// the start-up (the contribute check, then the archive's live events), the
// picks, where to search and the search itself, and the result shown full
// size. One controller per archive, made with its screen.
class MacArchiveController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<MacEvent> events READ events NOTIFY eventsChanged)
    Q_PROPERTY(QSet<QString> picked READ picked NOTIFY pickedChanged)
    Q_PROPERTY(bool recordChecked READ recordChecked NOTIFY recordStateChanged)
    Q_PROPERTY(bool recordFailed READ recordFailed NOTIFY recordStateChanged)
    Q_PROPERTY(bool blocked READ blocked NOTIFY blockedChanged)
    Q_PROPERTY(bool canSearch READ canSearch NOTIFY canSearchChanged)
public:
    MacArchiveController(MacArchive archive, std::unique_ptr<MacPhotoSearch> search, MacArchiveServices services,
                         QObject *parent = nullptr);
    ~MacArchiveController() override;

    const MacArchive &archive() const { return m_archive; }
    const MacArchiveServices &services() const { return m_services; }
    MacPhotoSearch &search() { return *m_search; }
    const MacPhotoSearch &search() const { return *m_search; }
    MacSendPrep &prep() { return *m_prep; }
    const QList<MacEvent> &events() const { return m_events; }
    const QSet<QString> &picked() const { return m_picked; }
    bool recordChecked() const { return m_recordChecked; }
    bool recordFailed() const { return m_recordFailed; }
    bool blocked() const { return m_blocked; }
    const std::optional<MacViewerState> &viewer() const { return m_viewer; }
    // The archive's web page, once the featured pages name one.
    std::optional<QUrl> pageUrl() const;

    // The screen came into view: reads the library's access again and, the
    // first time only, starts the start-up.
    void appeared();
    void pickAll(const QStringList &eventIds);
    void clearPicks(const QStringList &eventIds);
    void togglePick(const QString &eventId);
    QList<MacEvent> chosenEvents() const;
    bool canSearch() const;
    // Starts the search for the picked events in the active places.
    void startSearch();
    void stopSearch();
    // Reads the archive's live schedule again after a failed read.
    void retryLiveRecord();
    // Asks the host to open the archive's web page.
    void openPage();
    // A result shown full size, or none. The viewer's own steps change the
    // state without a new viewer.
    void setViewer(std::optional<MacViewerState> state);
    void viewerMoved(const MacViewerState &state) { m_viewer = state; }

signals:
    void eventsChanged();
    void pickedChanged();
    void recordStateChanged();
    void blockedChanged();
    void canSearchChanged();
    void viewerChanged();
    // Just before a search starts: the next results open afresh.
    void searchStarting();
    void leavingRequested(const QString &name, const QUrl &url);
    // The start-up has ended: blocked, or the schedule checked.
    void startUpEnded();

private:
    QCoro::Task<> startUp(quint64 generation);
    QCoro::Task<> readLiveRecord(quint64 generation);
    void setEvents(const QList<MacEvent> &events);
    void setPicked(const QSet<QString> &picked);
    void setRecordState(bool checked, bool failed);
    void applyDefaultPicks();

    MacArchive m_archive;
    MacArchiveServices m_services;
    std::unique_ptr<MacPhotoSearch> m_search;
    std::unique_ptr<MacSendPrep> m_prep;

    QList<MacEvent> m_events;
    QSet<QString> m_picked;
    bool m_recordChecked = false;
    bool m_recordFailed = false;
    bool m_blocked = false;
    std::optional<MacViewerState> m_viewer;
    // Bumped by every start-up or retry: a run that finds it changed after a
    // wait has been superseded and changes nothing.
    quint64 m_generation = 0;
    bool m_startedUp = false;
};
