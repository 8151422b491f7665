#pragma once

#include <QPalette>

class QApplication;

// The program is drawn light on every desktop: its palette is made from the
// brand's colours for every role and colour group, and its style (BrandStyle,
// over Fusion) draws from that palette alone, so a dark desktop theme can't
// turn dialogs, fields, sliders and scroll bars dark over the cream paper.
namespace LightAppearance {

QPalette palette();

// Sets the style and the palette on the application; call once at start,
// before any window is made. A palette the application sets itself is kept
// when the desktop's theme changes later.
void apply(QApplication &application);

} // namespace LightAppearance
