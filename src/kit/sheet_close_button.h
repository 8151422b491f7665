#pragma once

#include <QAbstractButton>

// The round close button in a sheet's top-right corner: an ink cross on a
// white disc with a faint outline and shadow. Only the disc takes clicks; the
// widget is a little larger than the disc so the shadow isn't clipped.
class SheetCloseButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int discDiameter = 34;
    static constexpr int shadowMargin = 4;

    explicit SheetCloseButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QRectF disc() const;
};
