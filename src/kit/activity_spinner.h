#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QWidget>

// An indeterminate activity indicator: twelve spokes, the brightest one
// stepping round while the widget is shown.
class ActivitySpinner : public QWidget {
    Q_OBJECT
public:
    explicit ActivitySpinner(qreal diameter, const QColor &color, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    static constexpr int spokes = 12;
    qreal m_diameter;
    QColor m_color;
    int m_step = 0;
    QBasicTimer m_timer;
};
