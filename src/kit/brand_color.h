#pragma once

#include <QColor>
#include <QStringView>

class QWidget;

// The brand's colours. Every colour text of the program goes through one hex
// rule, and the palette constants are made from their texts by that rule, so a
// screen that writes "2E6CB8" gets exactly BrandColor::brandBlue().
namespace BrandColor {

// RRGGBB or AARRGGBB in sRGB; never fails. Characters that are not letters,
// marks or numbers are trimmed from both ends ("#2E6CB8", " 2e6cb8\n"); a
// 0x prefix is skipped; hex digits are read up to the first other character.
// A text of any length but 6 or 8 characters, or without digits, is opaque
// black. The three-digit short form is not expanded.
QColor fromHex(QStringView text);

const QColor &paper();      // F7F3EA: cream page background, light panels
const QColor &card();       // FFFFFF: card and tile surfaces
const QColor &muted();      // 8A7E86: secondary text, counts, quiet symbols
const QColor &mutedOnDark(); // ABA1A4: secondary text on ink and night, where muted reads too faint when small
const QColor &ink();        // 0C0E1F: primary text
const QColor &night();      // 14161F: dark backgrounds
const QColor &brandRed();   // 9E2E3E: the mark's centre disc, red accents
const QColor &brandBlue();  // 2E6CB8: links, buttons, year headers, accents
const QColor &brandGreen(); // 43A65B: success and ready states
const QColor &brandGold();  // F1C43E: gold highlights, the mark's gold
const QColor &hairline();   // E6E0D3: the 1-point outline of desktop cards
const QColor &systemGreen(); // 34C759: the system's standard green of picked and uploaded marks
const QColor &systemYellow(); // FFCC00: the system's standard yellow of avatars and the picker's "Done"
const QColor &systemRed();    // FF3B30: the system's standard red of refusals under a field

// The colour at an opacity from 0 to 1 (over whatever opacity it has).
QColor withOpacity(const QColor &color, qreal opacity);

// The contrast ratio of two opaque colours, from 1 to 21, by the relative
// luminance of WCAG 2 (body text wants at least 4.5).
qreal contrastRatio(const QColor &a, const QColor &b);

// Fills the widget's own background with paper, the colour every page and
// sheet stands on.
void paintPaper(QWidget *widget);

} // namespace BrandColor
