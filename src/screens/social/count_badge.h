#pragma once

#include <QColor>
#include <QLabel>

// A count beside a card's title, in bold on a capsule of its own colour.
class CountBadge : public QLabel {
    Q_OBJECT
public:
    CountBadge(const QColor &fill, const QColor &text, QWidget *parent = nullptr);

    void setCount(qsizetype count);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};
