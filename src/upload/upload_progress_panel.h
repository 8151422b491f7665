#pragma once

#include <QWidget>

class QLabel;
class QVariantAnimation;

// What the upload screen shows while an upload runs: a spinner, the manager's
// status line, a bar and the whole per cent, and a note that the upload
// goes on when the screen closes.
class UploadProgressPanel : public QWidget {
    Q_OBJECT
public:
    explicit UploadProgressPanel(QWidget *parent = nullptr);

    void display(const QString &status, double progress);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    class Bar;

    QVariantAnimation *m_turn;
    QLabel *m_status;
    Bar *m_bar;
    QLabel *m_percent;
};
