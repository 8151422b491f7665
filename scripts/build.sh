#!/usr/bin/env bash
# Configures and builds. Usage: scripts/build.sh [debug|release]  (default: debug,
# the sanitizer build the tests run in). Build folders: build/<kind>.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-debug}
case "$kind" in
  debug) flags=(-DCMAKE_BUILD_TYPE=Debug -DLOOMVALE_SANITIZE=ON) ;;
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOOMVALE_SANITIZE=OFF -DLOOMVALE_BUILD_TESTS=OFF) ;;
  *) echo "usage: $0 [debug|release]" >&2; exit 2 ;;
esac
cmake -S . -B "build/$kind" -G Ninja "${flags[@]}"
cmake --build "build/$kind" --parallel "$(nproc)"
