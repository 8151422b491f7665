#!/usr/bin/env bash
# Refreshes the bundled fonts in resources/fonts from npm (@fontsource packages,
# SIL Open Font License). The files are committed, so builds never need npm;
# run this only to update them (after `scripts/setup.sh fonts`).
#
# The packages split each weight into script subsets, and Qt picks only one
# file per family and weight, so the subsets of a weight are merged into one
# file. Archivo and Space Mono cover Latin, Latin Extended and Vietnamese; Inter
# and JetBrains Mono give the Greek and Cyrillic that those two lack, so a name
# in those scripts keeps one consistent face instead of whatever the system has.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
packages=(archivo space-mono inter jetbrains-mono)
(cd "$work" && npm pack --silent "${packages[@]/#/@fontsource/}" >/dev/null)
for pkg in "${packages[@]}"; do
  mkdir -p "$work/$pkg" && tar xzf "$work"/fontsource-$pkg-*.tgz -C "$work/$pkg"
done

# merge <package> <weight> <subset...>: one WOFF file of the package's subsets.
merge() {
  local pkg=$1 weight=$2; shift 2
  local parts=()
  for subset in "$@"; do parts+=("$work/$pkg/package/files/$pkg-$subset-$weight-normal.woff"); done
  /usr/bin/python3 - "resources/fonts/$pkg-$weight.woff" "${parts[@]}" <<'PY'
import sys
from fontTools.merge import Merger
font = Merger().merge(sys.argv[2:])
font.flavor = "woff"
font.save(sys.argv[1])
PY
}

dest=resources/fonts
rm -f "$dest"/*.woff
for weight in 400 600 700; do
  merge archivo $weight latin latin-ext vietnamese
  merge inter $weight greek greek-ext cyrillic cyrillic-ext
done
for weight in 400 700; do
  merge space-mono $weight latin latin-ext vietnamese
  merge jetbrains-mono $weight greek cyrillic cyrillic-ext
done
cp "$work/archivo/package/LICENSE" "$dest/Archivo-OFL.txt"
cp "$work/space-mono/package/LICENSE" "$dest/SpaceMono-OFL.txt"
cp "$work/inter/package/LICENSE" "$dest/Inter-OFL.txt"
cp "$work/jetbrains-mono/package/LICENSE" "$dest/JetBrainsMono-OFL.txt"
