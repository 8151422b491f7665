#pragma once

#include <QWidget>

class ActivitySpinner;
class MacSources;
class SymbolLabel;

// A folder's get-ready state beside it in a search: a spinner and "Getting
// ready… 120 of 800" while its job runs, "Ready" led by a bolt once a job
// has finished, else nothing.
class MacPrepStatus : public QWidget {
    Q_OBJECT
public:
    MacPrepStatus(MacSources &sources, QString folderId, QWidget *parent = nullptr);

private:
    void refresh();

    MacSources &m_sources;
    QString m_folderId;
    ActivitySpinner *m_spinner = nullptr;
    SymbolLabel *m_label = nullptr;
};
