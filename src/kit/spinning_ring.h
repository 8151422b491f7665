#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// The spinning progress indicator as a widget of its own, for rows and
// bars: the kit's ring, turning only while the widget is shown.
class SpinningRing : public QWidget {
    Q_OBJECT
public:
    SpinningRing(qreal diameter, const QColor &color, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_diameter;
    QColor m_color;
    QTimer m_turn;
    qreal m_degrees = 0;
};
