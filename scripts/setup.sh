#!/usr/bin/env bash
# Installs the Debian packages the project needs. Usage:
#   scripts/setup.sh          what building, running and testing need
#   scripts/setup.sh bench    plus what the benchmarks compare against
#   scripts/setup.sh fuzz     plus clang for the fuzz targets
#   scripts/setup.sh fonts    plus what scripts/fetch_fonts.sh and scripts/fetch_symbols.sh
#                             need (and npm)
# Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ lld pkg-config ccache
  # Qt and coroutines
  qt6-base-dev qt6-base-dev-tools qcoro-qt6-dev libgl-dev qt6-multimedia-dev
  # media metadata
  libexiv2-dev libavformat-dev libavutil-dev libsimdjson-dev zlib1g-dev
  # video frames for tiles
  libavcodec-dev libswscale-dev
  # still decoders and the JPEG codec of the copies sent in place of originals
  libraw-dev libheif-dev libturbojpeg0-dev
  # crypto, secrets, stand-in cloud
  libssl-dev qtkeychain-qt6-dev libcpp-httplib-dev
  # tests: framework, event time zones, the release build's memory check
  googletest libgtest-dev tzdata valgrind
  # join links: the desktop entry's link schemes registered, and xdg-open to follow them
  desktop-file-utils xdg-utils
  # the emoji in screen texts ("📸 Credited as"), as desktops have them, for the gallery
  fonts-noto-color-emoji
)
for extra in "$@"; do
  case "$extra" in
    bench) packages+=(libbenchmark-dev exiv2 libimage-exiftool-perl libvips-tools) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    fonts) packages+=(python3-fonttools python3-brotli) ;;
    *) echo "usage: $0 [bench] [fuzz] [fonts]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# sudo resets the environment, so the non-interactive front end is passed
# through env; the lock time-out waits for another install to finish instead
# of failing.
as_root=(env DEBIAN_FRONTEND=noninteractive)
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo "${as_root[@]}"); fi
apt=(apt-get -o DPkg::Lock::Timeout=600)
"${as_root[@]}" "${apt[@]}" update
"${as_root[@]}" "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
