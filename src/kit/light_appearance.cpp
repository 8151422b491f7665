/*
 * Builds a light palette from the brand colours and installs it together with the style. The
 * palette function only computes a value; apply is what changes the application.
 */
#include "kit/light_appearance.h"

#include "kit/brand_color.h"
#include "kit/brand_style.h"

#include <QApplication>

namespace LightAppearance {

QPalette palette()
{
    using BrandColor::withOpacity;
    const QColor white(Qt::white);
    const QColor paper = BrandColor::paper();
    const QColor ink = BrandColor::ink();
    const QColor muted = BrandColor::muted();
    const QColor hairline = BrandColor::hairline();
    const QColor blue = BrandColor::brandBlue();

    QPalette palette;
    // Each group stores its own colours, so all three are filled. Active and Inactive come out the
    // same, and a window that loses focus keeps its look.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? muted : ink;
        palette.setColor(group, QPalette::Window, paper);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, disabled ? paper : white);
        palette.setColor(group, QPalette::AlternateBase, paper);
        palette.setColor(group, QPalette::ToolTipBase, white);
        palette.setColor(group, QPalette::ToolTipText, ink);
        // Disabled text is already muted, so the placeholder fades to 0.6 there to stay distinct
        // from it; when enabled, muted against ink is enough.
        palette.setColor(group, QPalette::PlaceholderText, withOpacity(muted, disabled ? 0.6 : 1.0));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, white);
        palette.setColor(group, QPalette::ButtonText, disabled ? muted : ink);
        palette.setColor(group, QPalette::BrightText, white);
        // The bevel shades Fusion draws frames and grooves with.
        palette.setColor(group, QPalette::Light, white);
        palette.setColor(group, QPalette::Midlight, paper);
        palette.setColor(group, QPalette::Mid, hairline);
        // A factor of 120 divides the colour's brightness by 1.2, giving an edge slightly stronger
        // than the hairline used for Mid.
        palette.setColor(group, QPalette::Dark, hairline.darker(120));
        palette.setColor(group, QPalette::Shadow, withOpacity(ink, 0.25));
        // A disabled selection turns to hairline under muted text, so it stays visible without
        // looking active.
        palette.setColor(group, QPalette::Highlight, disabled ? hairline : blue);
        palette.setColor(group, QPalette::HighlightedText, disabled ? muted : white);
        palette.setColor(group, QPalette::Link, disabled ? muted : blue);
        palette.setColor(group, QPalette::LinkVisited, disabled ? muted : blue);
    }
    return palette;
}

void apply(QApplication &application)
{
    // The application takes ownership of the style. The palette is set after it because changing
    // the style can reset the palette.
    application.setStyle(new BrandStyle);
    QApplication::setPalette(palette());
}

} // namespace LightAppearance
