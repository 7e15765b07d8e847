#!/usr/bin/env bash
# Builds the scene-file fuzzer (clang, libFuzzer + AddressSanitizer +
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs it for N seconds.
#   scripts/fuzz.sh [SECONDS]     default 60
# Seeds are fuzz/corpus/scene_loader and the game's content/scenes; new inputs
# the run finds go to build-fuzz/corpus (the saved corpus is not touched). A
# crash stops the run with a non-zero exit and leaves build-fuzz/crash-* : copy
# it into fuzz/corpus/scene_loader once the loader is fixed.
set -euo pipefail

seconds="${1:-60}"
case "$seconds" in
  ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DREEDWATER_FUZZ=ON \
  -DREEDWATER_SANITIZE=address,undefined \
  -DREEDWATER_BENCH=OFF >/dev/null
cmake --build "$build" --target scene_loader_fuzz

mkdir -p "$build/corpus"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
"$build/fuzz/scene_loader_fuzz" \
  -max_total_time="$seconds" \
  -timeout=10 \
  -rss_limit_mb=2048 \
  -max_len=65536 \
  -print_final_stats=1 \
  -dict="$root/fuzz/scene_loader.dict" \
  -artifact_prefix="$build/" \
  "$build/corpus" "$root/fuzz/corpus/scene_loader" "$root/content/scenes"
