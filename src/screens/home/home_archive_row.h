#pragma once

#include "model/archive.h"

#include <QWidget>

class ElidedLabel;
class QLabel;
class QPushButton;

// One archive on the home page: its name, the role and the event count, a
// button to its Drive folder, "Details" where the pane offers the archive's
// detail page, and "Scan" (owned) or "Contribute" (joined).
class HomeArchiveRow : public QWidget {
    Q_OBJECT
public:
    explicit HomeArchiveRow(const Archive &archive, QWidget *parent = nullptr);

    void setArchive(const Archive &archive);
    void setDetailOffered(bool offered);
    const Archive &archive() const { return m_archive; }

Q_SIGNALS:
    void driveChosen(const QString &folderId);
    void contributeChosen(const Archive &archive);
    void detailChosen(const Archive &archive);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Archive m_archive;
    ElidedLabel *m_name;
    QLabel *m_detail;
    QPushButton *m_drive;
    QPushButton *m_details;
    QPushButton *m_contribute;
};
