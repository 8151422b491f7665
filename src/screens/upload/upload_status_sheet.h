#pragma once

#include <QWidget>

class GoogleDriveService;
class LVSheetFrame;
class UploadManager;
class UploadStatusView;

// The upload status sheet: follows the shared upload manager live, opens the
// Drive folders that received the items, and resets the manager from "Done"
// and "Dismiss". "Close" leaves a finished upload's state in place.
class UploadStatusSheet : public QWidget {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Upload");

    UploadStatusSheet(UploadManager &manager, GoogleDriveService &drive, QWidget *parent = nullptr);

    // Shows the sheet in a sheet frame over the parent's window; the frame
    // closes itself when the sheet asks to be dismissed.
    static LVSheetFrame *present(QWidget *parent, UploadManager &manager, GoogleDriveService &drive);

Q_SIGNALS:
    void dismissRequested();

private:
    void refresh();
    void finish();

    UploadManager &m_manager;
    GoogleDriveService &m_drive;
    UploadStatusView *m_view;
};
