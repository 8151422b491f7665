#pragma once

#include "model/archive.h"

#include <QPushButton>
#include <QWidget>

class DriveFileCountBadge;
class DriveFileCounts;
class ElidedLabel;
class FillButton;
class QLabel;

// One archive on the home page: a summary that opens the archive (its name,
// the role chip, the event count and the Drive file count), then a button to
// its Drive folder and "Scan" (owned) or "Contribute" (joined).
class HomeArchiveRow : public QWidget {
    Q_OBJECT
public:
    HomeArchiveRow(const Archive &archive, DriveFileCounts &counts, QWidget *parent = nullptr);

    void setArchive(const Archive &archive);
    const Archive &archive() const { return m_archive; }

Q_SIGNALS:
    void detailChosen(const Archive &archive);
    void driveChosen(const QString &folderId);
    void contributeChosen(const Archive &archive);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Archive m_archive;
    QPushButton *m_summary;
    ElidedLabel *m_name;
    QLabel *m_chip;
    QLabel *m_events;
    DriveFileCountBadge *m_count;
    FillButton *m_drive;
    FillButton *m_contribute;
};
