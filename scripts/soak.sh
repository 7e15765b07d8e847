#!/usr/bin/env bash
# Memory over time: one headless run that goes round the main menu, the gun
# store, the level screen and the gameplay scene ROUNDS times, and the slope
# per round, once WARMUP rounds have filled the caches, of the heap the game
# holds and of its resident memory.
#   scripts/soak.sh [ROUNDS] [WARMUP]          (default 200 and 20)
# Environment:
#   REEDWATER_BIN      the program (default build/program/reedwater)
#   SOAK_LIMIT_KIB     fail (exit 1) when the heap's slope (the resident slope
#                      without gdb) is above this many KiB per round
#   SOAK_KEEP=1        keep the work folder (replay, log, samples) and say where
#   SOAK_HUNT=1        the bot (--autoplay) plays level 1 of map 1 in every round
#                      and the round leaves it by the complete panel's menu button
#   SOAK_TRIM=1        also have gdb ask the game to hand its free heap pages
#                      back (malloc_trim) before each round's readings
# Prints one line per 10 rounds while it runs, then the figures. A round
# starts each time the main menu loads. The heap figure is what malloc counts
# as in use in every arena (malloc_stats(), which the game calls under gdb as
# the round's menu is left for the store, the same frame of every round):
# bytes the program holds, which do not move with what the allocator keeps
# cached or hands back, so it is the measure for a leak (it needs gdb, from
# scripts/setup.sh dev). Resident memory (VmRSS) is also read every 20 ms
# while the menu stands (a second of game time), the round's figure being the
# lowest reading; it swings by 10-30 MB between rounds (freed pages kept by
# the allocator, the GL driver's threads) and is shown for reference.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-200}"
warmup="${2:-20}"
bin="${REEDWATER_BIN:-build/program/reedwater}"
[[ "$rounds" =~ ^[0-9]+$ && "$warmup" =~ ^[0-9]+$ ]] || { echo "usage: scripts/soak.sh [ROUNDS] [WARMUP]" >&2; exit 2; }
(( rounds > warmup + 1 )) || { echo "soak: need more rounds ($rounds) than warm-up rounds ($warmup) plus one" >&2; exit 2; }
[ -x "$bin" ] || { echo "soak: no program at $bin (build it with scripts/build.sh)" >&2; exit 2; }

hunt="${SOAK_HUNT:-0}"
work="$(mktemp -d /tmp/reedwater-soak-XXXXXX)"
pid=""
debugger=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$debugger" ] && kill "$debugger" 2>/dev/null || true
  if [ "${SOAK_KEEP:-0}" = 1 ]; then echo "soak: work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# The round, from the main menu back to it. Each click waits for its widget,
# so the script keeps pace with the loads; a click at the ad's close button
# (top right at 1280x720) shuts an interstitial where one came up and lands
# on an empty header where none did.
round() {
  cat <<'ROUND'
wait 60 frames
click PlayButton
wait 5 frames
click SelectGunBtn
wait 1.5s
mouse click 1226 53
wait 5 frames
click MapBtn1
wait 5 frames
click LevelBtn1
wait 1.5s
mouse click 1226 53
ROUND
  # The level itself: --autoplay's bot plays it, the script leaves by the menu
  # button of the complete panel. Without the bot, once the level is up (its
  # pause button can be pressed: the load may take more frames in one round
  # than in another) the back key pauses it, an interstitial may come up over
  # the pause panel, and the pause panel's menu button leaves it.
  if [ "$hunt" = 1 ]; then
    printf 'check "Level Complete Panel" shown\nclick "Complete Menu Button"\nwait 1.5s\nmouse click 1226 53\n'
  else
    printf 'check "Pause Button" usable\npress Escape\nwait 1.5s\nmouse click 1226 53\n'
    printf 'click "Pause Menu Button"\nwait 1.5s\nmouse click 1226 53\n'
  fi
}
{
  echo "# soak: $rounds rounds of menu, store, level screen and gameplay"
  echo "click PrizeOk"
  echo "wait 5 frames"
  for ((i = 0; i < rounds; i++)); do round; done
  echo "wait 20 frames"
  echo "quit"
} >"$work/soak.txt"

args=(--headless --size 1280x720 --seconds 86400 --seed 1 --prefs "$work/prefs.db" --log "$work/game.log"
      --replay "$work/soak.txt" --ads-config content/ads/fast_test.json)
[ "$hunt" = 1 ] && args+=(--autoplay)
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}" DISPLAY=

trim=0
[ "${SOAK_TRIM:-0}" = 1 ] && trim=1
heap=0
command -v gdb >/dev/null && heap=1
if [ "$heap" = 1 ]; then
  # The game runs under gdb, which stops it as each scene load starts, has it
  # print malloc_stats() to its standard error and lets it go on. The load
  # that leaves the main menu for the store is the same moment of every round:
  # the menu has stood its second. (SceneManager's loads take the scene's
  # name as their last argument: rdx for the asynchronous one, which returns
  # its operation through rdi with the manager in rsi, rsi for the other.)
  trim_call=""
  [ "$trim" = 1 ] && trim_call="call (int) malloc_trim(0)"
  cat >"$work/gdb.cmd" <<GDB
set pagination off
set confirm off
set startup-with-shell off
handle SIGPIPE SIGUSR1 SIGUSR2 nostop noprint pass
break engine::SceneManager::loadSceneAsync
commands
silent
printf "soak: load %s\\n", *(char**)\$rdx
$trim_call
call (void) malloc_stats()
continue
end
break engine::SceneManager::loadScene
commands
silent
printf "soak: load %s\\n", *(char**)\$rsi
$trim_call
call (void) malloc_stats()
continue
end
run
GDB
  gdb -n -batch -x "$work/gdb.cmd" --args "$bin" "${args[@]}" >"$work/gdb.out" 2>"$work/stderr" &
  debugger=$!
  pid=""
  for _ in $(seq 500); do
    pid=$(pgrep -P "$debugger" | head -n 1 || true)
    [ -n "$pid" ] && break
    sleep 0.02
  done
  [ -n "$pid" ] || { echo "soak: the game did not start under gdb:" >&2; tail -n 5 "$work/gdb.out" "$work/stderr" >&2; exit 1; }
else
  echo "soak: gdb is not installed (scripts/setup.sh dev): only resident memory is measured" >&2
  [ "$trim" = 1 ] && echo "soak: SOAK_TRIM needs gdb; ignored" >&2
  trim=0
  "$bin" "${args[@]}" >/dev/null 2>"$work/stderr" &
  pid=$!
  debugger=$pid
fi

rss_now() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true; }
count() { grep -c "scene \"$1\" loaded" "$work/game.log" 2>/dev/null || true; }
# Resident samples: "ROUND RSS_KIB", round 0 being the first main menu.
: >"$work/resident"
seen=0
while kill -0 "$pid" 2>/dev/null; do
  n=$(count MainMenu)
  if (( n > seen )); then
    seen=$n
    stores=$(count Store)
    low=""
    # Until the player's click takes the game to the store (or the run ends).
    while kill -0 "$pid" 2>/dev/null && (( $(count Store) == stores )); do
      rss=$(rss_now)
      [ -n "$rss" ] && { [ -z "$low" ] || (( rss < low )); } && low=$rss
      sleep 0.02
    done
    [ -n "$low" ] && echo "$((n - 1)) $low" >>"$work/resident"
    (( (n - 1) % 10 == 0 )) && echo "soak: round $((n - 1)) of $rounds, resident $low KiB"
  fi
  sleep 0.02
done
rc=0
wait "$debugger" || rc=$?
pid=""
debugger=""
if [ "$heap" = 1 ]; then
  # gdb's own exit says nothing of the game's: its last line does.
  last=$(grep -E '^\[Inferior 1 \(process [0-9]+\) exited' "$work/gdb.out" | tail -n 1 || true)
  case "$last" in
    *"exited normally"*) rc=0 ;;
    *"exited with code "*) code=${last##*exited with code }; rc=$((10#${code%]})) ;;
    *) rc=1 ;;
  esac
fi
if [ "$rc" != 0 ]; then
  echo "soak: the program stopped with exit code $rc after $((seen > 0 ? seen - 1 : 0)) rounds:" >&2
  tail -n 5 "$work/stderr" "$work/game.log" >&2 || true
  exit 1
fi

# One line a round, "ROUND RSS_KIB HEAP_BYTES": the heap as the round's menu
# was left for the store (the k-th store load ends round k-1), beside the
# resident floor of that menu.
if [ "$heap" = 1 ]; then
  awk '/^soak: load / { print $3 }' "$work/gdb.out" >"$work/loads"
  awk '/^Total \(incl. mmap\):/ { total = 1; next } total && /^in use bytes/ { print $NF; total = 0 }' \
    "$work/stderr" >"$work/heap"
  if [ "$(wc -l <"$work/loads")" != "$(wc -l <"$work/heap")" ] || ! grep -qx Store "$work/loads"; then
    echo "soak: gdb's readings do not match the scene loads (has SceneManager::loadSceneAsync changed?)" >&2
    exit 1
  fi
  paste -d ' ' "$work/loads" "$work/heap" | awk '$1 == "Store" { print n++, $2 }' >"$work/heap_by_round"
  awk 'NR == FNR { heap[$1] = $2; next } ($1 in heap) { print $1, $2, heap[$1] }' \
    "$work/heap_by_round" "$work/resident" >"$work/samples"
else
  cp "$work/resident" "$work/samples"
fi

# Least-squares slopes after the warm-up: of the heap in use and of resident memory.
awk -v warmup="$warmup" -v rounds="$rounds" -v trim="$trim" -v heap="$heap" -v limit="${SOAK_LIMIT_KIB:-}" '
  function slope(sx, sy, sxx, sxy, n) { return (n * sxy - sx * sy) / (n * sxx - sx * sx) }
  # The menu of the last round stands until the program quits, so its lowest
  # reading is taken while the game tears down: it is left out.
  $1 > warmup && $1 < rounds {
    n++; sx += $1; sxx += $1 * $1
    r = $2; sr += r; sxr += $1 * r
    h = $3 / 1024; sh += h; sxh += $1 * h; shh += h * h
    if (n == 1) { r0 = r; h0 = h }
    r1 = r; h1 = h
  }
  END {
    if (n < 3) { print "soak: too few samples after the warm-up (" n ")" > "/dev/stderr"; exit 1 }
    rs = slope(sx, sr, sxx, sxr, n)
    printf "soak: %d rounds (%d sampled after a warm-up of %d)%s\n", rounds, n, warmup, trim ? ", heap trimmed first" : ""
    if (heap) {
      hs = slope(sx, sh, sxx, sxh, n)
      # The standard error of the slope, from how far the readings lie off the fitted line.
      cxx = sxx - sx * sx / n; cxh = sxh - sx * sh / n; chh = shh - sh * sh / n
      rss = chh - hs * cxh; if (rss < 0) rss = 0
      printf "soak: heap in use %.0f KiB -> %.0f KiB, slope %.2f KiB per round (standard error %.2f)\n", h0, h1, hs, sqrt(rss / (n - 2) / cxx)
    }
    printf "soak: resident %d KiB -> %d KiB, slope %.2f KiB per round (allocator noise: for reference)\n", r0, r1, rs
    measured = heap ? hs : rs
    if (limit != "" && measured > limit + 0) { printf "soak: the slope is above %s KiB per round\n", limit > "/dev/stderr"; exit 1 }
  }' "$work/samples"
