#!/usr/bin/env bash
# Configures and builds the game in a build folder.
#   scripts/build.sh [release|asan|tsan]   (default: release) -> build/, build-asan/, build-tsan/
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-release}"
case "$kind" in
  # Optimised as a player's build, without debug information (a fifth less
  # compile time); the sanitizer builds keep line tables so reports name lines,
  # and leave out the benchmarks, content tools and samples.
  release) dir=build;      flags=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG") ;;
  asan)    dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
                                  -DREEDWATER_SANITIZE=address,undefined -DREEDWATER_BENCH=OFF -DREEDWATER_TOOLS=OFF) ;;
  tsan)    dir=build-tsan; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
                                  -DREEDWATER_SANITIZE=thread -DREEDWATER_BENCH=OFF -DREEDWATER_TOOLS=OFF) ;;
  *) echo "usage: scripts/build.sh [release|asan|tsan]" >&2; exit 2 ;;
esac
jobs="${REEDWATER_JOBS:-$(nproc)}"
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
target=()
# ThreadSanitizer runs only the threaded tests: build just those.
[ "$kind" = tsan ] && target=(--target threaded_tests)
cmake --build "$dir" -j "$jobs" "${target[@]}"
echo "$dir"
