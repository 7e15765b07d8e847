#!/usr/bin/env bash
# Configures and builds the game in a build folder.
#   scripts/build.sh [KIND] [TARGET...]
#     release  (default) build/       the player's optimised build, with the tests when GoogleTest is there
#     bench               build/       the same with the benchmarks in bench/ (a developer's build)
#     asan                build-asan/  the tests under AddressSanitizer + UndefinedBehaviorSanitizer
#     tsan                build-tsan/  the threaded tests under ThreadSanitizer
# With TARGETs only those are built (play.sh builds just the program).
# The build's progress and any compile error go to standard error; the last
# line on standard output is the build folder, for the scripts that call this one.
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-release}"
[ $# -gt 0 ] && shift
# The player's build has no debug information (a fifth less compile time). The
# sanitizer builds keep line tables so reports name lines, leave out the content
# tools and samples, and insist on GoogleTest; the tests' ASan + UBSan build is
# optimised at -O1, which costs a third less to compile than -O2 and finds the same faults.
# The sanitizer builds are unity builds (files compiled in batches of eight,
# see CMakeLists.txt), which CI builds from scratch; the player's build, the
# one developers rebuild file by file, is not.
release=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG")
checked=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DREEDWATER_TESTS=ON -DREEDWATER_BENCH=OFF -DREEDWATER_TOOLS=OFF
         -DCMAKE_UNITY_BUILD=ON)
case "$kind" in
  release) dir=build;      flags=("${release[@]}") ;;
  bench)   dir=build;      flags=("${release[@]}" -DREEDWATER_BENCH=ON) ;;
  asan)    dir=build-asan; flags=("${checked[@]}" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
                                  -DREEDWATER_SANITIZE=address,undefined) ;;
  tsan)    dir=build-tsan; flags=("${checked[@]}" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
                                  -DREEDWATER_SANITIZE=thread) ;;
  *) echo "usage: scripts/build.sh [release|bench|asan|tsan] [TARGET...]" >&2; exit 2 ;;
esac
jobs="${REEDWATER_JOBS:-$(nproc)}"
case "$jobs" in
  ''|*[!0-9]*|0) echo "build: REEDWATER_JOBS must be a positive number, not '$jobs'" >&2; exit 2 ;;
esac

# The first configure says what it found; later ones are quiet unless they fail.
if [ -f "$dir/CMakeCache.txt" ]; then
  if ! log=$(cmake -S . -B "$dir" -G Ninja "${flags[@]}" 2>&1); then
    printf '%s\n' "$log" >&2
    echo "build: configuring $dir failed (above)" >&2
    exit 1
  fi
else
  echo "build: configuring $dir ($kind)" >&2
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >&2 || { echo "build: configuring $dir failed (above)" >&2; exit 1; }
fi

targets=("$@")
# ThreadSanitizer runs only the threaded tests: build just those.
[ "$kind" = tsan ] && [ ${#targets[@]} -eq 0 ] && targets=(threaded_tests)
target_args=()
for t in "${targets[@]}"; do target_args+=(--target "$t"); done
echo "build: building $dir with $jobs jobs" >&2
cmake --build "$dir" -j "$jobs" "${target_args[@]}" >&2 || { echo "build: building $dir failed (above)" >&2; exit 1; }
echo "$dir"
