#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (the game's and the developer's packages),
# builds the tests and runs every one.
#   scripts/test.sh            under AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/)
#   scripts/test.sh tsan       the threaded tests under ThreadSanitizer (build-tsan/)
#   scripts/test.sh release    the plain optimised build (build/), quicker to build
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-asan}"
case "$kind" in
  asan|tsan|release) ;;
  *) echo "usage: scripts/test.sh [asan|tsan|release]" >&2; exit 2 ;;
esac
# Each phase says what it cost: wall time, and the processor time of all its processes.
cost() { TIMEFORMAT="test: $1: %0R s wall, %0U s user + %0S s system"; }
cost "set up"
time bash scripts/setup.sh dev
cost "build $kind"
time dir=$(bash scripts/build.sh "$kind")
# Tests never need a display or a sound card: GL draws offscreen, OpenAL plays to nothing.
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
unset DISPLAY
case "$kind" in
  asan) export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" ;;
  tsan) export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" ;;
esac
filter=()
[ "$kind" = tsan ] && filter=(-L threads)
cost "run the $kind tests"
time ctest --test-dir "$dir" --output-on-failure -j "${REEDWATER_JOBS:-$(nproc)}" --timeout 300 "${filter[@]}"
