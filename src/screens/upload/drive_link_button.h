#pragma once

#include <QPushButton>

// A full-width link into Drive: the "arrow up-right" symbol and the label in
// ink on a lightly inked rounded card.
class DriveLinkButton : public QPushButton {
    Q_OBJECT
public:
    explicit DriveLinkButton(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
