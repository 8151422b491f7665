#!/usr/bin/env bash
# Kills a 50-file send five times at random moments (kill -9), restarts it,
# lets the last send end, and prints how often each file is in the owner's
# Drive, the archive's ledger and the upload history: each must be 1. Builds
# kill_send in the release build (or the build given: debug) and exits with
# its status. Takes a minute or two, so it is not part of the suite.
#   scripts/kill_send_test.sh
#   scripts/kill_send_test.sh debug
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-release}
scripts/build.sh "$build" kill_send
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "build/$build/tests/kill_send/kill_send"
