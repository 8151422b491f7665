#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

// The brand's two families, bundled as resources. Archivo and Space Mono have
// no Greek or Cyrillic, so each comes with a bundled companion (Inter,
// JetBrains Mono) that Qt falls back to for those letters, per glyph. When a
// file can't be loaded, the family falls back to a system face of the same kind.
namespace AppFonts {

// Registers the bundled files once; returns how many loaded.
int registerBundled();

// "Archivo" when loaded, otherwise the system sans-serif family.
QString titleFamily();
// "Space Mono" when loaded, otherwise the system monospace family.
QString monoFamily();

// Sizes are the design's points, which are device-independent pixels: a
// 14-point label is 14 pixels high at a device pixel ratio of 1, whatever
// the screen's DPI.
QFont title(qreal size, QFont::Weight weight = QFont::Normal);
QFont mono(qreal size, QFont::Weight weight = QFont::Normal);

// The bundled symbol font's file (Material Symbols Rounded, cut to the
// glyphs the kit's symbol table names); empty when it can't be read.
QByteArray symbolFontData();

} // namespace AppFonts
