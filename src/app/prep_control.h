#pragma once

#include <QString>
#include <QWidget>

class MacSources;
class QHBoxLayout;

// A folder's get-ready control on the settings page: progress with Stop
// while the job runs, "Get ready" before the first finished job, "Ready"
// after, nothing while the folder is offline.
class MacPrepControl : public QWidget {
    Q_OBJECT
public:
    MacPrepControl(MacSources &sources, QString folderId, QWidget *parent = nullptr);

private:
    void refresh();

    MacSources &m_sources;
    QString m_folderId;
    QHBoxLayout *m_row = nullptr;
};
