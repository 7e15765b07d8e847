#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer + AddressSanitizer +
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each in turn, sharing
# SECONDS between them (at least 5 s each).
#   scripts/fuzz.sh [SECONDS]     default 60, the whole run
# The targets: the scene loader (fuzz/scene_loader_*) and those listed in
# fuzz/targets.cmake (the replay script and player, the ads configuration,
# the command line with the prefs mode, the game's scenes). Seeds are each
# one's saved corpus fuzz/corpus/<target> and the game's own files where there
# are any; new inputs a run finds go to build-fuzz/corpus/<target> (the saved
# corpus is not touched). A crash stops the run with a non-zero exit and leaves
# build-fuzz/<target>-crash-*: once the target is fixed, copy it into
# fuzz/corpus/<target>, where the ordinary tests replay it (tests/fuzz).
set -euo pipefail

seconds="${1:-60}"
case "$seconds" in
  ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac

jobs="${REEDWATER_JOBS:-$(nproc)}"
case "$jobs" in
  ''|*[!0-9]*|0) echo "fuzz: REEDWATER_JOBS must be a positive number, not '$jobs'" >&2; exit 2 ;;
esac

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"

# target, then its seed folders (relative to the repository)
targets=(
  "scene_loader fuzz/corpus/scene_loader content/scenes"
  "replay_script fuzz/corpus/replay_script"
  "ads_config fuzz/corpus/ads_config content/ads"
  "command_line fuzz/corpus/command_line"
  "game_scene fuzz/corpus/game_scene content/scenes"
)
each=$(( seconds / ${#targets[@]} ))
[ "$each" -ge 5 ] || each=5

# A unity build with line tables only (enough for a crash's stack): the
# targets are built from scratch for a one-minute run. Still -O2, so the
# minute runs as many inputs as before.
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DCMAKE_UNITY_BUILD=ON \
  -DREEDWATER_FUZZ=ON \
  -DREEDWATER_SANITIZE=address,undefined \
  -DREEDWATER_BENCH=OFF -DREEDWATER_TOOLS=OFF >/dev/null
names=()
for t in "${targets[@]}"; do names+=("${t%% *}_fuzz"); done
TIMEFORMAT="fuzz: build: %0R s wall, %0U s user + %0S s system"
time cmake --build "$build" -j "$jobs" --target "${names[@]}"
started=$SECONDS

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
for t in "${targets[@]}"; do
  read -r name seeds <<<"$t"
  dict=()
  [ -f "$root/fuzz/$name.dict" ] && dict=(-dict="$root/fuzz/$name.dict")
  dirs=("$build/corpus/$name")
  for s in $seeds; do dirs+=("$root/$s"); done
  mkdir -p "$build/corpus/$name"
  echo "== fuzzing $name for ${each}s"
  "$build/fuzz/${name}_fuzz" \
    -max_total_time="$each" \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -max_len=65536 \
    -print_final_stats=1 \
    "${dict[@]}" \
    -artifact_prefix="$build/$name-" \
    "${dirs[@]}"
done
echo "fuzz: ran ${#targets[@]} targets in $((SECONDS - started)) s"
