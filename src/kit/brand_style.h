#pragma once

#include <QProxyStyle>

// The program's widget style: Fusion, which draws from the application
// palette alone (so a desktop theme can't recolour fields, sliders and
// dialogs), with slim scroll bars in the brand's quiet colour and no arrow
// buttons: a rounded handle on a clear track.
class BrandStyle : public QProxyStyle {
    Q_OBJECT
public:
    BrandStyle();

    static constexpr int scrollBarExtent = 10;

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};
