#pragma once

#include <QWidget>

// The notice shown while the beta's kill switch pauses the service: the
// mark, the wordmark and the message on the dark gradient. It reads and
// writes nothing and has no controls.
class BetaPausedView : public QWidget {
    Q_OBJECT
public:
    inline static const QString wordmark = QStringLiteral("LOOMVALE");
    inline static const QString message =
        QStringLiteral("The beta is paused for maintenance.\nBack soon — your archives and uploads are safe.");

    explicit BetaPausedView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
