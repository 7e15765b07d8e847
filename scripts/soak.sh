#!/usr/bin/env bash
# Memory over time: one headless run that goes round the main menu, the gun
# store, the level screen and the gameplay scene ROUNDS times, and the slope
# of its resident memory per round once WARMUP rounds have filled the caches.
#   scripts/soak.sh [ROUNDS] [WARMUP]          (default 200 and 20)
# Environment:
#   REEDWATER_BIN      the program (default build/program/reedwater)
#   SOAK_LIMIT_KIB     fail (exit 1) when the slope is above this many KiB per round
#   SOAK_KEEP=1        keep the work folder (replay, log, samples) and say where
#   SOAK_HUNT=1        the bot (--autoplay) plays level 1 of map 1 in every round
#                      and the round leaves it by the complete panel's menu button
#   SOAK_TRIM=1        also have gdb ask the game to hand its free heap pages
#                      back (malloc_trim) before each round's readings
# Prints one line per 10 rounds while it runs, then the figures. A round
# starts each time the main menu loads. While the menu stands (a second of
# game time) resident memory (VmRSS) is read every 20 ms and the round's
# figure is the lowest reading: right after a load the old scene's memory is
# still being given back and the GL driver's threads swing by 10-30 MB, while
# the floor of a quiet menu moves only with what the game really keeps.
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
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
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
  # The level itself: --autoplay's bot plays it, the script leaves by the menu button.
  if [ "$hunt" = 1 ]; then
    printf 'check "Level Complete Panel" shown\nclick "Complete Menu Button"\nwait 1.5s\nmouse click 1226 53\n'
  else
    printf 'wait 5 frames\npress Escape\n'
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

SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}" DISPLAY= \
  "$bin" --headless --size 1280x720 --seconds 86400 --seed 1 --prefs "$work/prefs.db" --log "$work/game.log" \
  --replay "$work/soak.txt" --ads-config content/ads/fast_test.json $([ "$hunt" = 1 ] && echo --autoplay) >/dev/null 2>"$work/stderr" &
pid=$!

trim=0
[ "${SOAK_TRIM:-0}" = 1 ] && command -v gdb >/dev/null && trim=1
rss_now() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true; }
count() { grep -c "scene \"$1\" loaded" "$work/game.log" 2>/dev/null || true; }
# Samples: "ROUND RSS_KIB", round 0 being the first main menu.
: >"$work/samples"
seen=0
while kill -0 "$pid" 2>/dev/null; do
  n=$(count MainMenu)
  if (( n > seen )); then
    seen=$n
    stores=$(count Store)
    if [ "$trim" = 1 ]; then
      gdb -n -batch -iex 'set auto-solib-add off' -ex 'sharedlibrary libc.so' -ex 'call (int) malloc_trim(0)' \
        -p "$pid" >/dev/null 2>&1 || true
    fi
    low=""
    # Until the player's click takes the game to the store (or the run ends).
    while kill -0 "$pid" 2>/dev/null && (( $(count Store) == stores )); do
      rss=$(rss_now)
      [ -n "$rss" ] && { [ -z "$low" ] || (( rss < low )); } && low=$rss
      sleep 0.02
    done
    [ -n "$low" ] && echo "$((n - 1)) $low" >>"$work/samples"
    (( (n - 1) % 10 == 0 )) && echo "soak: round $((n - 1)) of $rounds, resident $low KiB"
  fi
  sleep 0.02
done
rc=0
wait "$pid" || rc=$?
pid=""
if [ "$rc" != 0 ]; then
  echo "soak: the program stopped with exit code $rc after $((seen > 0 ? seen - 1 : 0)) rounds:" >&2
  tail -n 5 "$work/stderr" "$work/game.log" >&2 || true
  exit 1
fi

# Least-squares slope of resident memory over the rounds after the warm-up.
awk -v warmup="$warmup" -v rounds="$rounds" -v trim="$trim" -v limit="${SOAK_LIMIT_KIB:-}" '
  # The menu of the last round stands until the program quits, so its lowest
  # reading is taken while the game tears down: it is left out.
  $1 > warmup && $1 < rounds { n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2; if (n == 1) first = $2; last = $2 }
  END {
    if (n < 2) { print "soak: too few samples after the warm-up (" n ")" > "/dev/stderr"; exit 1 }
    slope = (n * sxy - sx * sy) / (n * sxx - sx * sx)
    printf "soak: %d rounds (%d sampled after a warm-up of %d)%s: resident %d KiB -> %d KiB, slope %.2f KiB per round\n",
           rounds, n, warmup, trim ? ", heap trimmed first" : "", first, last, slope
    if (limit != "" && slope > limit + 0) { printf "soak: the slope is above %s KiB per round\n", limit > "/dev/stderr"; exit 1 }
  }' "$work/samples"
