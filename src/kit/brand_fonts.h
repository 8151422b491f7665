#pragma once

#include <QFont>

// The text styles the desktop screens name, set in the bundled families at
// the design's sizes (device-independent pixels). The named styles (headline,
// subheadline, caption) keep the desktop system's sizes but use Archivo, so
// every screen reads in one face on any Linux desktop.
namespace BrandFonts {

QFont archivo(qreal size, QFont::Weight weight = QFont::Normal);
QFont spaceMono(qreal size, QFont::Weight weight = QFont::Normal);

QFont headline();    // 13, bold: section headers
QFont body();        // 13: running text
QFont subheadline(); // 11: small buttons
QFont caption();     // 10: counts under titles

} // namespace BrandFonts
