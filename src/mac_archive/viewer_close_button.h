#pragma once

#include <QAbstractButton>

// The viewer's round close button: a bold ink cross on a white disc with a
// soft shadow all round, large enough to find on a dark backdrop. Only the
// disc takes clicks.
class ViewerCloseButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int discDiameter = 44;
    static constexpr int shadowRadius = 4;

    explicit ViewerCloseButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QRectF disc() const;
};
