#pragma once

#include <QWidget>

// A card surface outlined with the 1-point hairline, the panel the desktop
// screens group their controls in. Screens choose the corner radius and lay
// out their content inside it.
class CardFrame : public QWidget {
    Q_OBJECT
public:
    explicit CardFrame(qreal cornerRadius = 14, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_cornerRadius;
};
