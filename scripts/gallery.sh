#!/usr/bin/env bash
# Draws the screen gallery: builds loomvale-gallery in the release build and
# writes one PNG per page and pixel ratio to build/gallery/ (or the folder
# given). A second argument draws only the pages whose names contain it.
#   scripts/gallery.sh                    everything
#   scripts/gallery.sh build/gallery kit/ only the kit's pages
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/gallery}
scripts/build.sh release loomvale-gallery
rm -rf "$out"
QT_QPA_PLATFORM=offscreen build/release/tests/gallery/loomvale-gallery "$out" "${@:2}"
