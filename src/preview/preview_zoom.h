#pragma once

// The photo page's zoom: a pinch multiplies the zoom it started from and,
// when it ends, settles between 1 and 5; a double click toggles 1 and 3.
// Zoom always stays centred.
namespace PreviewZoom {

inline constexpr double minimum = 1;
inline constexpr double maximum = 5;
inline constexpr double doubleClickZoom = 3;

inline double pinching(double lastScale, double magnification)
{
    return lastScale * magnification;
}
inline double settled(double scale)
{
    return scale < minimum ? minimum : scale > maximum ? maximum : scale;
}
inline double doubleClicked(double scale)
{
    return scale > minimum ? minimum : doubleClickZoom;
}

} // namespace PreviewZoom
