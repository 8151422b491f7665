#include "kit/activity_spinner.h"

#include <QPainter>
#include <QTimerEvent>

#include <cmath>

ActivitySpinner::ActivitySpinner(qreal diameter, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ActivitySpinner::sizeHint() const
{
    const int side = int(std::ceil(m_diameter));
    return {side, side};
}

void ActivitySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()).center(), m_diameter, m_step, m_color);
}

void ActivitySpinner::paint(QPainter &painter, const QPointF &centre, qreal diameter, int step, const QColor &tint)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    const qreal outer = diameter / 2;
    QPen pen(tint, diameter * 0.09, Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the current step is opaque; those behind it fade out.
        const int behind = (step - i + spokes) % spokes;
        QColor color = tint;
        color.setAlphaF(1.0 - 0.75 * behind / (spokes - 1));
        pen.setColor(color);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * i / spokes);
        painter.drawLine(QPointF(0, -outer * 0.5), QPointF(0, -outer + pen.widthF() / 2));
        painter.restore();
    }
    painter.restore();
}

void ActivitySpinner::showEvent(QShowEvent *)
{
    m_timer.start(stepMilliseconds, this);
}

void ActivitySpinner::hideEvent(QHideEvent *)
{
    m_timer.stop();
}

void ActivitySpinner::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    m_step = (m_step + 1) % spokes;
    update();
}
