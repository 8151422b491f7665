#!/usr/bin/env bash
# The README's test command: installs what is missing, builds with the
# sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh debug
ctest --test-dir build/debug --output-on-failure --parallel "$(nproc)" "$@"
