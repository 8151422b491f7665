#!/usr/bin/env bash
# Refreshes the bundled symbol font in resources/symbols from npm (the
# `material-symbols` package: Material Symbols Rounded, Apache License 2.0).
# The subset file is committed, so builds never need npm; run this only to
# update it or after adding a symbol to the kit's table in
# src/kit/symbols.cpp (after `scripts/setup.sh fonts`).
#
# The package's font is variable; Qt 6.4 can't choose a variable font's axes,
# so the glyphs are fixed at the regular weight, no grade and the 20-point
# optical size. Filled symbols are glyphs of their own ("check_circle.fill"),
# and only the glyphs the table names are kept, with their names, which is
# how the kit finds them.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent material-symbols >/dev/null && tar xzf material-symbols-*.tgz)

# The Material glyph names are the second text of each row of the table.
glyphs=$(grep -oP '^\s*\{u"[^"]+", "\K[a-z0-9_.]+(?=")' src/kit/symbols.cpp | sort -u | paste -sd, -)
[ -n "$glyphs" ] || { echo "no glyph names found in src/kit/symbols.cpp" >&2; exit 1; }

dest=resources/symbols
mkdir -p "$dest"
/usr/bin/python3 - "$work/package/material-symbols-rounded.woff2" "$dest/material-symbols-rounded.ttf" "$glyphs" <<'PY'
import sys
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer
from fontTools import subset

source, target, names = sys.argv[1], sys.argv[2], sys.argv[3].split(",")
font = TTFont(source)
missing = [n for n in names if n not in font.getGlyphOrder()]
if missing:
    sys.exit("not in the font: " + ", ".join(missing))
font = instancer.instantiateVariableFont(font, {"FILL": 0, "GRAD": 0, "opsz": 20, "wght": 400})
options = subset.Options()
options.glyph_names = True
options.layout_features = []
options.notdef_outline = True
options.name_IDs = ["*"]
subsetter = subset.Subsetter(options)
subsetter.populate(glyphs=names)
subsetter.subset(font)
font.flavor = None
font["post"].formatType = 2.0
font.save(target)
PY
cp "$work/package/LICENSE" "$dest/MaterialSymbols-LICENSE.txt"
