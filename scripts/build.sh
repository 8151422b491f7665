#!/usr/bin/env bash
# Configures and builds. Usage: scripts/build.sh debug|release [target...]
#   debug    build/debug: AddressSanitizer and UndefinedBehaviorSanitizer, with tests
#   release  build/release: the optimised build users run, with tests
# Without targets everything is built; scripts/run.sh builds only the program.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-}
[ $# -gt 0 ] && shift
case "$kind" in
  debug) flags=(-DCMAKE_BUILD_TYPE=Debug -DLOOMVALE_SANITIZE=ON) ;;
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOOMVALE_SANITIZE=OFF) ;;
  *) echo "usage: $0 debug|release [target...]" >&2; exit 2 ;;
esac
cmake -S . -B "build/$kind" -G Ninja "${flags[@]}" -DLOOMVALE_BUILD_TESTS=ON -DLOOMVALE_BUILD_BENCH=OFF >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "build/$kind" --parallel "$(nproc)" "${targets[@]}"
