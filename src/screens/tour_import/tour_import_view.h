#pragma once

#include "screens/tour_import/tour_import_controller.h"
#include "screens/tour_import/tour_import_services.h"

#include <QWidget>

class ElidedLabel;
class FillButton;
class LVSheetFrame;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QStackedWidget;
class QVBoxLayout;
class TourPreviewList;

// The tour import sheet: the file choice (the open panel, or a file dropped
// on the sheet), the preview of the shows found, the venue look-ups and the
// summary, one at a time under the bar's "Cancel" (or "Done" at the end).
// Return runs the phase's main action. It shows its controller's state and
// forwards clicks.
class TourImportView : public QWidget {
    Q_OBJECT
public:
    TourImportView(TourImportServices services, TourImportSetup setup, QWidget *parent = nullptr);
    ~TourImportView() override;

    // Opens the sheet over the parent's window (window-modal), deleted when
    // it closes.
    static LVSheetFrame *present(QWidget *parent, TourImportServices services, TourImportSetup setup);

    TourImportController &controller() const { return *m_controller; }

    // The open panel, window-modal over the sheet.
    void chooseFile();
    // Starts the import, asking first when it means many look-ups.
    void startImport();

Q_SIGNALS:
    void closeRequested();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QWidget *buildPickFile();
    QWidget *buildPreview();
    QWidget *buildResolving();
    QWidget *buildSummary();
    void showState();
    void showRows();
    void showProgress();
    void showPreviewHeader();
    void showSummary();
    void fillArchiveChoice();

    TourImportController *m_controller;
    FillButton *m_close = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_error = nullptr;
    FillButton *m_choose = nullptr;
    QLabel *m_found = nullptr;
    QLabel *m_skipped = nullptr;
    QLabel *m_unreadable = nullptr;
    QPlainTextEdit *m_problems = nullptr;
    QWidget *m_lockedBanner = nullptr;
    QLabel *m_lockedName = nullptr;
    QWidget *m_archiveBox = nullptr;
    QComboBox *m_archiveChoice = nullptr;
    TourPreviewList *m_list = nullptr;
    FillButton *m_import = nullptr;
    QProgressBar *m_progress = nullptr;
    ElidedLabel *m_status = nullptr;
    QVBoxLayout *m_summaryColumn = nullptr;
    QWidget *m_summaryContent = nullptr;
    FillButton *m_done = nullptr;
};
