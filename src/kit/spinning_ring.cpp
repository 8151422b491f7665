/*
 * Animates the ring with a timer that advances the angle and asks for a repaint, while paintEvent
 * only draws the current angle. Showing and hiding the widget starts and stops the timer, so a
 * hidden ring causes no wakeups.
 */
#include "kit/spinning_ring.h"

#include "kit/spinner.h"

#include <QPainter>

#include <cmath>

SpinningRing::SpinningRing(qreal diameter, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_color(color)
{
    // Rounds up and leaves a pixel on each side for the smoothed edge: a diameter of 15.5 gives a
    // side of 18.
    const int side = int(std::ceil(diameter)) + 2;
    setFixedSize(side, side);
    m_turn.setInterval(40);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        // At 30 degrees every 40 ms a full turn takes 12 steps, about half a second; fmod keeps
        // the angle below 360.
        m_degrees = std::fmod(m_degrees + 30, 360);
        update();
    });
}

void SpinningRing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_turn.start();
}

void SpinningRing::hideEvent(QHideEvent *event)
{
    m_turn.stop();
    QWidget::hideEvent(event);
}

void SpinningRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSpinner(painter, QRectF(rect()).center(), m_diameter, m_degrees, m_color);
}
