#pragma once

#include <QColor>
#include <QWidget>

// The white rounded card a text field sits in, the field and whatever
// stands beside it inset inside.
class FieldCard : public QWidget {
    Q_OBJECT
public:
    FieldCard(int inset, qreal radius, QWidget *parent = nullptr);

    // A 1-point line of this colour around the card, for a field on a white
    // card of its own; none while invalid.
    void setOutline(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    QColor m_outline;
};
