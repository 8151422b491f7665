#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: apt-get
# skips what is already installed.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config ccache
  # Qt and coroutines
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev libqt6svg6 qcoro-qt6-dev
  qt6-l10n-tools libgl-dev
  # media and metadata
  libexiv2-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libsimdjson-dev zlib1g-dev
  libraw-dev libheif-dev libturbojpeg0-dev
  # crypto, secrets, stand-in cloud
  libssl-dev qtkeychain-qt6-dev libcpp-httplib-dev
  # tests, benchmarks, fuzzing
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  exiv2 libimage-exiftool-perl
  # runtime data and headless display
  tzdata xvfb xauth dbus-x11
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
