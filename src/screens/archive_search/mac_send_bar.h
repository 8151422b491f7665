#pragma once

#include "screens/archive_search/mac_send_services.h"
#include "model/mac_archive.h"
#include "scanning/photo_scanner.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class BrandButton;
class MacPhotoSearch;
class MacSendPrep;
class QLabel;
class ActivitySpinner;

// The bar along the bottom of the archive screen once a search has found
// anything: how many results are chosen, the preparation's progress, and the
// button that sends them to this archive. Sending reads and hashes the chosen
// files, then opens the upload screen in a sheet with them, locked to the
// archive; when none could be read, the bar says so instead. It shows and
// hides itself with the search's phase and results. The screen owns the
// search and the preparation, and keeps them for its life.
class MacSendBar : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal fadedButtonOpacity = 0.45;

    MacSendBar(MacPhotoSearch &search, MacSendPrep &prep, const MacArchive &archive, MacSendServices services,
               QWidget *parent = nullptr);
    ~MacSendBar() override;

    // The items of the latest send that prepared any, while its sheet is open.
    PhotoScanner *sendScanner() const { return m_sendScanner; }

    QCoro::Task<> sendSelection();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void setNotice(const QString &text);
    std::optional<Archive> archiveRecord() const;
    void openUploadSheet();
    QWidget *makeUploadView();

    MacPhotoSearch &m_search;
    const QString m_archiveId;
    const QString m_archiveName;
    MacSendServices m_services;
    MacSendPrep &m_prep;
    QPointer<PhotoScanner> m_sendScanner;
    QLabel *m_count;
    ActivitySpinner *m_spinner;
    QLabel *m_progress;
    QLabel *m_notice;
    BrandButton *m_send;
};
