#pragma once

#include "screens/upload/upload_sheet_text.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QVBoxLayout;

// The upload status sheet's content for one state of the manager: the "Upload"
// bar with its Close button, and in the middle of a paper page the picture of
// the phase (idle, uploading, complete or failed). It only shows; the buttons
// are reported through signals.
class UploadStatusView : public QWidget {
    Q_OBJECT
public:
    explicit UploadStatusView(QWidget *parent = nullptr);
    void showState(const UploadSheetState &state);

Q_SIGNALS:
    void closeClicked();
    void finishClicked(); // "Done" or "Dismiss"
    void openMyDriveClicked();
    void openFolderClicked(const QString &folderId);

private:
    void rebuildPicture(const UploadSheetState &state);
    QWidget *idlePicture();
    QWidget *uploadingPicture();
    QWidget *completePicture(const UploadSheetState &state);
    QWidget *failedPicture(const UploadSheetState &state);
    void updateUploading(const UploadSheetState &state);

    QVBoxLayout *m_column;
    QWidget *m_picture = nullptr;
    std::optional<UploadManager::Phase::Kind> m_shownKind;
    QLabel *m_status = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_percent = nullptr;
};
