#pragma once

#include <QWidget>

// The white rounded card a text field of the social screens sits in, the
// field and whatever stands beside it inset inside.
class FieldCard : public QWidget {
    Q_OBJECT
public:
    FieldCard(int inset, qreal radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
};
