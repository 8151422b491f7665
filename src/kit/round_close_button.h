#pragma once

#include <QAbstractButton>

// A round close button: an ink cross on a white disc with a soft shadow. Only
// the disc takes clicks; the widget is a little larger than the disc so the
// shadow isn't clipped.
class RoundCloseButton : public QAbstractButton {
    Q_OBJECT
public:
    // How the disc, its cross and its shadow are drawn. Rings of fading black
    // stand in for a blur of the shadow.
    struct Look {
        int discDiameter;
        int shadowMargin;    // room round the disc for the shadow
        int shadowRings;
        qreal shadowSpread;  // how far the outermost ring reaches past the disc
        qreal shadowOpacity; // of all rings together
        qreal shadowDrop;    // how far the shadow sits below the disc
        bool outlined;       // a faint outline round the disc
        qreal glyph;         // the side of the cross's symbol square
    };

    static constexpr int discDiameter = 34;
    static constexpr int shadowMargin = 4;
    // A sheet's top-right corner: a small disc, a faint outline, a shadow below.
    static constexpr Look sheetLook{discDiameter, shadowMargin, 3, 1.5, 0.25, 1, true, 22};
    // Over a dark backdrop: a larger disc, large enough to find, shadowed all round.
    static constexpr Look backdropLook{44, 4, 4, 4, 0.35, 0, false, 28};

    explicit RoundCloseButton(QWidget *parent = nullptr) : RoundCloseButton(sheetLook, parent) {}
    RoundCloseButton(Look look, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QRectF disc() const;

    Look m_look;
};
