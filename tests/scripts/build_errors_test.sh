#!/usr/bin/env bash
# The README's commands and the build script show what went wrong when the
# build fails: the compiler's error (and a configure error) reach the terminal
# and the command exits non-zero. A stand-in cmake on PATH fails the way a real
# one does (the error, then ninja's closing line), so nothing is really built.
# Usage: build_errors_test.sh SOURCE_DIR
set -uo pipefail
src="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cat > "$work/bin/cmake" <<'FAKE'
#!/usr/bin/env bash
if [ "$1" = "--build" ]; then
  if [ "$FAIL_AT" = build ]; then
    echo "FAILED: engine/core/CMakeFiles/engine_core.dir/world.cpp.o"
    echo "engine/core/world.cpp:12:5: error: 'frobnicate' was not declared in this scope"
    echo "ninja: build stopped: subcommand failed."
    exit 1
  fi
  exit 0
fi
if [ "$FAIL_AT" = configure ]; then
  echo "CMake Error at CMakeLists.txt:3 (find_package): Could not find a package configuration file" >&2
  exit 1
fi
exit 0
FAKE
chmod +x "$work/bin/cmake"

failures=0
check() { # FAIL_AT expected-text command...
  local at="$1" want="$2"
  shift 2
  local out rc
  out=$(cd "$src" && FAIL_AT="$at" PATH="$work/bin:$PATH" "$@" 2>&1 </dev/null)
  rc=$?
  if [ "$rc" -eq 0 ]; then echo "FAIL: '$*' with a failing $at exited 0"; failures=$((failures + 1)); fi
  if ! grep -qF -- "$want" <<<"$out"; then
    echo "FAIL: '$*' with a failing $at did not show: $want"
    echo "--- it printed:"; echo "$out"; echo "---"
    failures=$((failures + 1))
  fi
}
compile_error="engine/core/world.cpp:12:5: error: 'frobnicate' was not declared in this scope"
for cmd in "bash scripts/play.sh --version" "bash scripts/test.sh" "bash scripts/test.sh tsan" "bash scripts/build.sh asan"; do
  # shellcheck disable=SC2086
  check build "$compile_error" $cmd
done
check configure "Could not find a package configuration file" bash scripts/play.sh --version
[ "$failures" -eq 0 ] && echo "build errors shown: ok"
exit "$failures"
