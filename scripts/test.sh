#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (packages), builds the game and runs every test.
#   scripts/test.sh            the ordinary build
#   scripts/test.sh asan       the same tests under AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/test.sh tsan       the threaded tests under ThreadSanitizer
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-release}"
bash scripts/setup.sh
dir=$(bash scripts/build.sh "$kind" | tail -n 1)
# Tests never need a display or a sound card: GL draws offscreen, OpenAL plays to nothing.
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
unset DISPLAY
case "$kind" in
  asan) export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" ;;
  tsan) export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" ;;
esac
filter=()
[ "$kind" = tsan ] && filter=(-L threads)
ctest --test-dir "$dir" --output-on-failure -j "${REEDWATER_JOBS:-$(nproc)}" --timeout 300 "${filter[@]}"
