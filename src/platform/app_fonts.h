#pragma once

#include <QFont>
#include <QString>

// The brand's two families, bundled as resources. When a file can't be
// loaded, the family falls back to a system face of the same kind.
namespace AppFonts {

// Registers the bundled files once; returns how many loaded.
int registerBundled();

// "Archivo" when loaded, otherwise the system sans-serif family.
QString titleFamily();
// "Space Mono" when loaded, otherwise the system monospace family.
QString monoFamily();

QFont title(qreal pointSize, QFont::Weight weight = QFont::Normal);
QFont mono(qreal pointSize, QFont::Weight weight = QFont::Normal);

} // namespace AppFonts
