#pragma once

#include <QWidget>

class QLabel;

// What the upload screen shows while an upload runs: a spinner, the manager's
// status line, a bar and the whole per cent, and a note that the upload
// goes on when the screen closes.
class UploadProgressPanel : public QWidget {
    Q_OBJECT
public:
    explicit UploadProgressPanel(QWidget *parent = nullptr);

    void display(const QString &status, double progress);

private:
    class Bar;

    QLabel *m_status;
    Bar *m_bar;
    QLabel *m_percent;
};
