#pragma once

#include "mac_archive/mac_archive_services.h"
#include "mac_archive/mac_viewer_state.h"
#include "model/mac_archive.h"

#include <QSet>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class BrandButton;
class EventPickerCard;
class MacPhotoSearch;
class MacResultsView;
class MacSendBar;
class MacSendPrep;
class MacViewer;
class PausedCardView;
class QLabel;
class SearchProgressPanel;
class SourceChooserCard;

// The desktop page of one archive: checks whether the user may contribute,
// loads the archive's live events, lets the user pick events and where to
// search, runs the search with progress and shows the results. One screen per
// archive: a host that shows another archive makes a new one, so nothing of
// one archive's picks or search carries over.
class MacArchiveView : public QWidget {
    Q_OBJECT
public:
    MacArchiveView(MacArchive archive, std::unique_ptr<MacPhotoSearch> search, MacArchiveServices services,
                   QWidget *parent = nullptr);
    ~MacArchiveView() override;

    const MacArchive &archive() const { return m_archive; }
    MacPhotoSearch &search() { return *m_search; }
    MacSendPrep &prep() { return *m_prep; }
    const QList<MacEvent> &events() const { return m_events; }
    const QSet<QString> &picked() const { return m_picked; }
    bool recordChecked() const { return m_recordChecked; }
    bool recordFailed() const { return m_recordFailed; }
    bool blockedHere() const { return m_blocked; }
    const std::optional<MacViewerState> &viewer() const { return m_viewer; }
    MacResultsView *resultsView() const { return m_results; }
    MacSendBar *sendBar() const { return m_sendBar; }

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

signals:
    // The host opens the page: the search pane after asking, a sheet at once.
    void leavingRequested(const QString &name, const QUrl &url);
    void settingsRequested();
    // The start-up has ended: blocked, or the schedule checked.
    void startUpEnded();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildIdle();
    QCoro::Task<> startUp(quint64 generation);
    QCoro::Task<> readLiveRecord(quint64 generation);
    void setEvents(const QList<MacEvent> &events);
    void setPicked(const QSet<QString> &picked);
    void applyDefaultPicks();
    void refreshPicker();
    void refreshSearchButton();
    void refreshPhase();
    void refreshProgress();
    // Lays the full-size viewer over the whole screen, or takes it away.
    void setViewer(std::optional<MacViewerState> state);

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

    QLabel *m_summary = nullptr;
    PausedCardView *m_paused = nullptr;
    QWidget *m_idle = nullptr;
    EventPickerCard *m_picker = nullptr;
    SourceChooserCard *m_sourcesCard = nullptr;
    BrandButton *m_searchButton = nullptr;
    SearchProgressPanel *m_progress = nullptr;
    MacResultsView *m_results = nullptr;
    MacSendBar *m_sendBar = nullptr;
    MacViewer *m_viewerLayer = nullptr;
};
