#pragma once

#include <QWidget>

class DriveFileCounts;
class QLabel;
class SymbolLabel;

// The photo and video count of an archive's Drive folder under its name:
// "Loading..." while counted, "No uploads yet" for an empty folder, "Uploads
// unknown" when the count failed, else "3 photos" and "1 video". It asks
// for the count when it first comes into view after being shown, and again
// when a send made it old, so rows scrolled out of sight or folded away cost
// nothing.
class DriveFileCountBadge : public QWidget {
    Q_OBJECT
public:
    explicit DriveFileCountBadge(DriveFileCounts &counts, QWidget *parent = nullptr);

    void setFolderId(const QString &folderId);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showCount();

    DriveFileCounts &m_counts;
    QString m_folderId;
    bool m_askedSinceShown = false;
    QLabel *m_state;
    SymbolLabel *m_photos;
    SymbolLabel *m_videos;
};
