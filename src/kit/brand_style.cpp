/*
 * Replaces the geometry and painting of scroll bars and leaves every other control to Fusion.
 * subControlRect() works out where the handle and the page areas lie, and drawComplexControl()
 * asks it for the handle, so the painted handle and the rectangle reported for it agree. Neither
 * keeps any state: each call reads the range, page step and position from the option.
 */
#include "kit/brand_style.h"

#include "kit/brand_color.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace {
constexpr int minimumHandle = 32;
constexpr qreal handleInset = 2;
} // namespace

BrandStyle::BrandStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

int BrandStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return scrollBarExtent;
    case PM_ScrollBarSliderMin:
        return minimumHandle;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

// The whole bar is the track; the handle's length shows the visible part.
QRect BrandStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                                 const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    // The cast gives null for a missing option or one of another type, and those calls go to the
    // base style too.
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const QRect track = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? track.width() : track.height();
    // Widened to 64 bits because the difference of two ints can overflow an int, as can the length
    // times the page step below.
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    // The handle takes the page's share of the whole content: on a 200-pixel bar with range 0 to
    // 300 and page step 100 it is 200 * 100 / 400 = 50 pixels. At slider position 150 it then
    // starts at 75, halfway along the 150 pixels it can travel.
    int handle = range > 0 ? int(qint64(length) * bar->pageStep / (range + bar->pageStep)) : length;
    // std::clamp needs its low bound no greater than its high one, so a bar shorter than
    // minimumHandle lowers the bound to its own length and the handle fills it.
    handle = std::clamp(handle, std::min(minimumHandle, length), length);
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handle,
                                              bar->upsideDown);
    const auto span = [&](int from, int size) {
        return horizontal ? QRect(track.x() + from, track.y(), size, track.height())
                          : QRect(track.x(), track.y() + from, track.width(), size);
    };
    switch (subControl) {
    case SC_ScrollBarGroove:
        return track;
    case SC_ScrollBarSlider:
        return span(start, handle);
    case SC_ScrollBarSubPage:
        return span(0, start);
    case SC_ScrollBarAddPage:
        // The two page areas and the handle add up to the full length, with no gap or overlap
        // between them.
        return span(start + handle, length - start - handle);
    default: // no arrow buttons, no first or last buttons
        return {};
    }
}

void BrandStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // With nothing to scroll the bar stays empty, though subControlRect() still reports a
    // full-length handle.
    if (bar->maximum <= bar->minimum)
        return;
    // An inset of 2 on each side leaves a handle 6 pixels thick in the 10-pixel bar, rounded with
    // radius 3.
    const QRectF handle = QRectF(subControlRect(control, option, SC_ScrollBarSlider, widget))
                              .adjusted(handleInset, handleInset, -handleInset, -handleInset);
    // Only a press on the handle itself counts, not one on the track beside it; a press wins over
    // hovering.
    const bool pressed = (bar->state & State_Sunken) && (bar->activeSubControls & SC_ScrollBarSlider);
    const bool hovered = (bar->state & State_MouseOver) != 0;
    const qreal opacity = pressed ? 0.8 : hovered ? 0.6 : 0.4;
    const qreal radius = std::min(handle.width(), handle.height()) / 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(handle, radius, radius);
    painter->fillPath(shape, BrandColor::withOpacity(BrandColor::muted(), opacity));
    painter->restore();
}
