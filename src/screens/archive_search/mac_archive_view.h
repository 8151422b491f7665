#pragma once

#include "screens/archive_search/mac_archive_services.h"
#include "model/mac_archive.h"

#include <QUrl>
#include <QWidget>

#include <memory>

class BrandButton;
class EventPickerCard;
class MacArchiveController;
class MacPhotoSearch;
class MacResultsView;
class MacSendBar;
class MacViewer;
class PausedCardView;
class QLabel;
class SearchProgressPanel;
class SourceChooserCard;

// The desktop page of one archive: checks whether the user may contribute,
// loads the archive's live events, lets the user pick events and where to
// search, runs the search with progress and shows the results. One screen per
// archive: a host that shows another archive makes a new one, so nothing of
// one archive's picks or search carries over. Its controller holds the
// picks and the flows; the screen shows them and forwards each click.
class MacArchiveView : public QWidget {
    Q_OBJECT
public:
    MacArchiveView(MacArchive archive, std::unique_ptr<MacPhotoSearch> search, MacArchiveServices services,
                   QWidget *parent = nullptr);
    ~MacArchiveView() override;

    MacArchiveController &controller() { return *m_controller; }
    MacResultsView *resultsView() const { return m_results; }
    MacSendBar *sendBar() const { return m_sendBar; }
    // Keeps the top-right corner of the given width free of the header's
    // controls, for a close button laid over it.
    void keepCornerFree(int width);

signals:
    // The host opens the page: the search pane after asking, a sheet at once.
    void leavingRequested(const QString &name, const QUrl &url);
    void settingsRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildIdle();
    void refreshPicker();
    void refreshSearchButton();
    void refreshPhase();
    void focusSetup();
    void refreshProgress();
    // Lays the full-size viewer over the whole screen, or takes it away.
    void refreshViewer();

    std::unique_ptr<MacArchiveController> m_controller;

    QWidget *m_header = nullptr;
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
