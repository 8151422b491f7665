#!/usr/bin/env bash
# Refreshes the bundled fonts in resources/fonts from npm (@fontsource packages,
# SIL Open Font License). The files are committed, so builds never need npm;
# run this only to update them.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent @fontsource/archivo @fontsource/space-mono >/dev/null)
for pkg in archivo space-mono; do
  mkdir -p "$work/$pkg" && tar xzf "$work"/fontsource-$pkg-*.tgz -C "$work/$pkg"
done
dest=resources/fonts
for weight in 400 600 700; do
  cp "$work/archivo/package/files/archivo-latin-$weight-normal.woff" "$dest/"
done
for weight in 400 700; do
  cp "$work/space-mono/package/files/space-mono-latin-$weight-normal.woff" "$dest/"
done
cp "$work/archivo/package/LICENSE" "$dest/Archivo-OFL.txt"
cp "$work/space-mono/package/LICENSE" "$dest/SpaceMono-OFL.txt"
