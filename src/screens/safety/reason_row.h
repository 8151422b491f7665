#pragma once

#include <QAbstractButton>

// One reason of the report sheet: a white rounded row with a ring, filled
// while it is the chosen one, before the reason's words. The whole row takes
// the click; in a group it works as a radio button.
class ReasonRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit ReasonRow(const QString &reason, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
