/*
 * Connects the upload manager to the view that displays it. Changes travel one way: a manager
 * signal leads to refresh, which takes a new snapshot and hands it to the view. Clicks travel back
 * as calls to the Drive service or the manager, or as a request to dismiss. The manager and the
 * Drive service are held by reference, so both must outlive the sheet.
 */
#include "screens/upload/upload_status_sheet.h"

#include "google/google_drive_service.h"
#include "kit/lv_sheet_frame.h"
#include "screens/upload/upload_status_view.h"
#include "send/upload_manager.h"

#include <QVBoxLayout>

UploadStatusSheet::UploadStatusSheet(UploadManager &manager, GoogleDriveService &drive, QWidget *parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_drive(drive)
    , m_view(new UploadStatusView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // The braced list needs one common pointer type, so a signal with different parameters must be
    // connected separately.
    for (auto changed : {&UploadManager::phaseChanged, &UploadManager::progressChanged, &UploadManager::statusChanged,
                         &UploadManager::uploadedCountChanged, &UploadManager::uploadedPhotosChanged,
                         &UploadManager::uploadedVideosChanged, &UploadManager::skippedCountChanged,
                         &UploadManager::destinationsChanged, &UploadManager::thankYouNotesChanged,
                         &UploadManager::isMultiRaceChanged})
        connect(&m_manager, changed, this, &UploadStatusSheet::refresh);
    connect(m_view, &UploadStatusView::closeClicked, this, &UploadStatusSheet::dismissRequested);
    connect(m_view, &UploadStatusView::finishClicked, this, &UploadStatusSheet::finish);
    connect(m_view, &UploadStatusView::openMyDriveClicked, this,
            [this] { m_drive.openDriveSearch(UploadSheetText::myDriveSearch); });
    // The sheet is the context for the pending task, and the empty callback ignores its
    // completion.
    connect(m_view, &UploadStatusView::openFolderClicked, this,
            [this](const QString &folderId) { QCoro::connect(m_drive.openDriveFolder(folderId), this, [] {}); });
    // Signals report only later changes, so this fills the view for a sheet opened midway through
    // an upload.
    refresh();
}

LVSheetFrame *UploadStatusSheet::present(QWidget *parent, UploadManager &manager, GoogleDriveService &drive)
{
    auto *sheet = new UploadStatusSheet(manager, drive);
    LVSheetFrame *frame = LVSheetFrame::present(parent, sheet, title, LVSheetFrame::CloseControl::content);
    connect(sheet, &UploadStatusSheet::dismissRequested, frame, &QDialog::reject);
    return frame;
}

void UploadStatusSheet::refresh()
{
    m_view->showState(UploadSheetState::of(m_manager));
}

void UploadStatusSheet::finish()
{
    // Closing leaves the manager's state alone; finishing clears it first, then asks to be
    // dismissed.
    m_manager.reset();
    Q_EMIT dismissRequested();
}
