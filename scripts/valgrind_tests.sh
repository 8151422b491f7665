#!/usr/bin/env bash
# Runs the test programs that use the network stack under valgrind's memcheck.
# Usage: scripts/valgrind_tests.sh <build folder>
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: $0 <build folder>}
suites=(platform google invites model app account gates upload)
export QT_QPA_PLATFORM=offscreen
# PCRE2's JIT code reads memory in ways memcheck can't follow.
export QT_ENABLE_REGEXP_JIT=0
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# valgrind 3.19 doesn't know RDTSCP on some processors, and libhwy, which the
# media libraries load, runs it as it starts: on such a machine no program of
# ours can start under valgrind, so the step says so and stands aside.
probe=$(valgrind --quiet "$build/tests/platform/platform_tests" --gtest_list_tests 2>&1 >/dev/null || true)
if grep -q "Illegal opcode" <<<"$probe"; then
  echo "valgrind: can't start programs on this processor (an instruction it doesn't know); skipped" >&2
  exit 0
fi

run() {
  valgrind --quiet --error-exitcode=99 --suppressions=tests/valgrind.supp \
    "$build/tests/$1/$1_tests" >"$logs/$1.log" 2>&1
}

pids=()
for s in "${suites[@]}"; do run "$s" & pids+=($!); done
failed=0
for i in "${!suites[@]}"; do
  if wait "${pids[$i]}"; then
    echo "valgrind: ${suites[$i]}_tests clean"
  else
    echo "valgrind: ${suites[$i]}_tests FAILED" >&2
    cat "$logs/${suites[$i]}.log" >&2
    failed=1
  fi
done
exit $failed
