#pragma once

#include <QLabel>

class MacSources;

// A folder's get-ready state beside it in a search: "Getting ready… 120 of
// 800" while its job runs, "⚡ Ready" once a job has finished, else nothing.
class MacPrepStatus : public QLabel {
    Q_OBJECT
public:
    MacPrepStatus(MacSources &sources, QString folderId, QWidget *parent = nullptr);

private:
    void refresh();

    MacSources &m_sources;
    QString m_folderId;
};
