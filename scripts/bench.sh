#!/usr/bin/env bash
# Builds the benchmarks (optimised, in build/bench) and runs the one named,
# with any further arguments. Without a name it lists them.
#   scripts/bench.sh sources_scan_bench --corpus=/tmp/corpus
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh bench
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOOMVALE_SANITIZE=OFF \
  -DLOOMVALE_BUILD_TESTS=OFF -DLOOMVALE_BUILD_BENCH=ON >/dev/null
cmake --build build/bench --parallel "$(nproc)"
if [ $# -eq 0 ]; then
  echo "Benchmarks:"; find build/bench/bench -type f -executable -printf '  %f\n' | sort
  exit 0
fi
name=$1; shift
exec "$(find build/bench/bench -type f -executable -name "$name" | head -1)" "$@"
