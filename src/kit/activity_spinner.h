#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QWidget>

class QPainter;

// An indeterminate activity indicator: twelve spokes, the brightest one
// stepping round while the widget is shown.
class ActivitySpinner : public QWidget {
public:
    static constexpr int spokes = 12;
    static constexpr int stepMilliseconds = 80;
    // Draws the spokes round `centre` with the brightest at `step`, for a
    // control that shows the indicator inside itself.
    static void paint(QPainter &painter, const QPointF &centre, qreal diameter, int step, const QColor &color);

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
    qreal m_diameter;
    QColor m_color;
    int m_step = 0;
    QBasicTimer m_timer;
};
