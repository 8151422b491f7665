#pragma once

#include <QString>
#include <QWidget>

class MacSources;
class QLabel;
class ActivitySpinner;
class QPushButton;

// A folder's get-ready control on the settings page: progress with Stop
// while the job runs, "Get ready" before the first finished job, "Ready"
// after, nothing while the folder is offline. Its controls are made once and
// only shown or hidden as the state changes.
class MacPrepControl : public QWidget {
    Q_OBJECT
public:
    MacPrepControl(MacSources &sources, QString folderId, QWidget *parent = nullptr);

private:
    void refresh();

    MacSources &m_sources;
    QString m_folderId;
    ActivitySpinner *m_spinner = nullptr;
    QLabel *m_progress = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_start = nullptr;
    QLabel *m_ready = nullptr;
};
