#pragma once

#include "scanning/photo_scanner.h"
#include "screens/multi_race/multi_contribute_controller.h"
#include "screens/multi_race/multi_contribute_services.h"

#include <functional>

#include <QPointer>
#include <QWidget>

class BulkBar;
class FillButton;
class KeyedRowList;
class LVSheetFrame;
class PartialMatchesSection;
class PhotoPreview;
class QLabel;
class QProgressBar;
class QStackedWidget;
class ThumbnailLoader;
class UploadView;

// The several-races contribution screen: the events of every joined archive
// to choose from, one scan of the picture library for all of them, and the
// results grouped by archive and event, whose selected items go to the
// upload screen with the plan that sends each to its event's archive. It
// shows its controller's state and forwards clicks; Return runs the enabled
// main action (the scan, then the upload).
class MultiContributeView : public QWidget {
    Q_OBJECT
public:
    // Makes the upload screen for the scanner's selection and the plan; the
    // host's, since the screen needs the whole upload road.
    using UploadScreenFactory = std::function<UploadView *(PhotoScanner &scanner, const MultiRacePlan &plan)>;

    MultiContributeView(MultiContributeServices services, UploadScreenFactory upload, QList<QUuid> archiveIds,
                        int skippedCount, bool autoStartScan, PhotoScanner::Dependencies scanner,
                        ThumbnailLoader &loader, QWidget *parent = nullptr);

    // Opens the screen in a sheet over the parent's window, deleted when it
    // closes, and starts it (the default choice, then the schedule check).
    static LVSheetFrame *present(QWidget *parent, MultiContributeServices services, UploadScreenFactory upload,
                                 QList<QUuid> archiveIds, int skippedCount, PhotoScanner::Dependencies scanner);

    MultiContributeController &controller() const { return *m_controller; }
    // The upload screen while it is open.
    QWidget *uploadScreen() const { return m_upload; }
    PhotoPreview *preview() const;

    void openPreview(const QList<MatchedPhoto> &photos, int index);
    void openUpload();

Q_SIGNALS:
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildPicking();
    QWidget *buildScanning();
    QWidget *buildResults();
    QWidget *archiveCard(const QString &archiveId);
    void showArchiveCard(QWidget *card, const QString &archiveId);
    QWidget *resultGroup(const QString &archiveId);
    void showResultGroup(QWidget *group, const QString &archiveId);
    QWidget *eventCard(const QString &eventId);
    void showState();
    void showPicking();
    void showScanning();
    void showResults();

    MultiContributeController *m_controller;
    UploadScreenFactory m_makeUploadScreen;
    ThumbnailLoader &m_loader;
    QStackedWidget *m_phases = nullptr;
    // Choosing.
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_skipped = nullptr;
    QLabel *m_checking = nullptr;
    BulkBar *m_selectAll = nullptr;
    KeyedRowList *m_archiveCards = nullptr;
    FillButton *m_scan = nullptr;
    // Scanning.
    QLabel *m_scanLine = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_percent = nullptr;
    FillButton *m_tryAgain = nullptr;
    FillButton *m_viewResults = nullptr;
    // Results.
    QWidget *m_found = nullptr;
    QLabel *m_foundHeader = nullptr;
    QLabel *m_fromEvents = nullptr;
    KeyedRowList *m_groups = nullptr;
    QWidget *m_noMatch = nullptr;
    QLabel *m_noMatchText = nullptr;
    QLabel *m_noMatchHint = nullptr;
    PartialMatchesSection *m_partials = nullptr;
    FillButton *m_scanAgainLink = nullptr;
    FillButton *m_uploadBar = nullptr;
    QPointer<QWidget> m_upload;
    QPointer<PhotoPreview> m_preview;
};
