#pragma once

#include "scanning/photo_scanner.h"
#include "screens/multi_race/tag_response_controller.h"

#include <QWidget>

class FillButton;
class KeyedRowList;
class LVSheetFrame;
class QLabel;
class QProgressBar;
class UploadManager;

// The tag-response screen: where a friend's tag can send the user's photos,
// the scan for the tagged event, the count found, the upload and its end.
// It shows its controller's state and forwards clicks; Return runs the
// enabled main action of the phase.
class TagResponseView : public QWidget {
    Q_OBJECT
public:
    TagResponseView(TagResponseServices services, NotificationEntry notification, PhotoScanner::Dependencies scanner,
                    QWidget *parent = nullptr);

    // Opens the screen in a sheet over the parent's window, deleted when it
    // closes, and loads its destinations.
    static LVSheetFrame *present(QWidget *parent, TagResponseServices services, NotificationEntry notification,
                                 PhotoScanner::Dependencies scanner);

    TagResponseController &controller() const { return *m_controller; }

Q_SIGNALS:
    void closeRequested();

private:
    QWidget *buildHeader();
    QWidget *buildPicking();
    QWidget *buildScanning();
    QWidget *buildReview();
    QWidget *buildUploading();
    QWidget *buildDone();
    QWidget *createOwnRow();
    QWidget *destinationRow(const QString &id);
    void showDestinationRow(QWidget *row, const QString &id);
    void showState();
    void showScan();
    void showUploadProgress();

    TagResponseController *m_controller;
    UploadManager &m_uploads;
    QList<QWidget *> m_phases; // one panel per phase, in the phases' order
    KeyedRowList *m_rows = nullptr;
    FillButton *m_scan = nullptr;
    // Scanning.
    QWidget *m_scanBusy = nullptr;
    QLabel *m_scanBusyText = nullptr;
    QWidget *m_scanProgress = nullptr;
    QProgressBar *m_scanBar = nullptr;
    QLabel *m_scanCount = nullptr;
    QWidget *m_scanEnded = nullptr;
    QWidget *m_scanEndedSymbol = nullptr;
    QLabel *m_scanEndedText = nullptr;
    // Review.
    QLabel *m_found = nullptr;
    QLabel *m_destinationCount = nullptr;
    QLabel *m_chosenList = nullptr;
    QLabel *m_reviewError = nullptr;
    FillButton *m_upload = nullptr;
    // Uploading.
    QProgressBar *m_uploadBar = nullptr;
    QLabel *m_uploadLine = nullptr;
    QLabel *m_uploadName = nullptr;
    // Done.
    QWidget *m_doneSymbol = nullptr;
    QLabel *m_doneTitle = nullptr;
    QLabel *m_doneLine = nullptr;
    FillButton *m_done = nullptr;
};
