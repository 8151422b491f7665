#!/usr/bin/env bash
# The README's test command: installs what is missing, checks the folder
# layers, builds the sanitizer build and the release build, runs every test in
# both, and runs the programs that talk over the network once more under
# valgrind in the release build (faults in Qt's own threads escape the
# sanitizers). Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check_layers.sh
scripts/build.sh debug
scripts/build.sh release
for kind in debug release; do
  echo "== tests: $kind build"
  ctest --test-dir "build/$kind" --output-on-failure --parallel "$(nproc)" "$@"
done
scripts/valgrind_tests.sh build/release
