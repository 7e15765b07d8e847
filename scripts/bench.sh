#!/usr/bin/env bash
# Runs every ratio benchmark of bench/ and prints one table of ratios against
# their goals. The first line is the simulation's cost per frame of a headless
# main menu, in instructions counted by valgrind's callgrind (no GL: the
# simulation alone); the busy hunt's lines after it are counted the same way
# (its budget is 1 million instructions per frame).
#   scripts/bench.sh [build dir]      (default build/, made by scripts/build.sh bench)
# Start-up is timed as whole processes, the game against bench/first_frame_baseline,
# in pairs (game, baseline, game, ...), and the median of the pairs' ratios is shown.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
# Benchmarks are built only in a developer's build: scripts/build.sh bench.
{ [ -x "$dir/program/reedwater" ] && [ -x "$dir/bench/sim_frames" ]; } || dir=$(bash scripts/build.sh bench | tail -n 1)
game="$dir/program/reedwater"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
unset DISPLAY
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows=()
row() { rows+=("$(printf '%-58s %12s %10s' "$1" "$2" "$3")"); }
median() { sort -g | awk '{v[NR]=$1} END {if (NR) print v[int((NR+1)/2)]; else print "?"}'; }

# ---- the simulation's instructions per frame (callgrind): 300 menu frames more, over 300
if command -v valgrind >/dev/null; then
  count() { # frames -> instructions of the whole run
    # Only the frames' own work (inside World::step), as for the hunt below: the
    # music rendered on the sound worker follows wall time, and counted whole it
    # made the difference of two runs meaningless (even negative).
    valgrind --tool=callgrind --toggle-collect='engine::World::step(float)' --callgrind-out-file="$work/cg.$1" \
      "$dir/bench/sim_frames" "$1" >/dev/null 2>"$work/cg.$1.log"
    sed -n 's/^summary: *//p' "$work/cg.$1"
  }
  a=$(count 100); b=$(count 400)
  per=$(( (b - a) / 300 ))
  row "simulation, headless main menu (instructions per frame)" "$per" "<= 1000000"
  # The busy hunt: map 3 level 15 with ducks on paths, the dog, a shot every eighth frame.
  # Only the frames' own work is counted (inside World::step): the sounds made on
  # worker threads while the level runs would otherwise count by wall time, not by frame.
  hunt() { # frames ducks -> instructions of the frames
    valgrind --tool=callgrind --toggle-collect='engine::World::step(float)' --callgrind-out-file="$work/hunt.$1.$2" "$dir/bench/hunt_sim_frames" "$1" "$2" \
      >"$work/hunt.$1.$2.out" 2>"$work/hunt.$1.$2.log"
    sed -n 's/^summary: *//p' "$work/hunt.$1.$2"
  }
  h30=$(( ($(hunt 400 30) - $(hunt 100 30)) / 300 ))
  h300=$(( ($(hunt 400 300) - $(hunt 100 300)) / 300 ))
  row "simulation, busy hunt, 30 ducks (instructions per frame)" "$h30" "<= 1000000"
  row "simulation, hunt with 300 ducks / with 30" "$(awk -v a="$h300" -v b="$h30" 'BEGIN {printf "%.2f", a / b}')x" "<= 11x"
else
  row "simulation, headless main menu (instructions per frame)" "no valgrind" "<= 1000000"
  row "simulation, busy hunt, 30 ducks (instructions per frame)" "no valgrind" "<= 1000000"
fi

# ---- start-up: whole processes, paired with the minimal SDL + OpenGL program
"$game" --prefs "$work/start.db" prefs set FIRST_LAUNCH 1 >/dev/null
now() { date +%s%N; }
ratios=()
for _ in $(seq 9); do
  t0=$(now); "$game" --headless --frames 1 --prefs "$work/start.db" >/dev/null 2>&1; t1=$(now)
  "$dir/bench/first_frame_baseline" >/dev/null 2>&1; t2=$(now)
  ratios+=("$(awk -v a=$((t1 - t0)) -v b=$((t2 - t1)) 'BEGIN {printf "%.3f", a / b}')")
done
row "start-up to the first frame / minimal SDL+GL program" "$(printf '%s\n' "${ratios[@]}" | median)x" "<= 2x"

# ---- the benchmarks' own ratio lines
collect() { # ratio lines of a benchmark's output -> rows
  while IFS= read -r line; do
    what=${line#ratio: }; what=${what%% = *}
    value=${line#* = }; value=${value%% *}
    goal=$(sed -n 's/.*(goal \(.*\))$/\1/p' <<<"$line")
    row "$what" "$value" "${goal:--}"
  done < <(grep '^ratio: ' "$1" || true)
}
"$dir/bench/menu_frame_bench" >"$work/menu.txt" 2>&1 || true
collect "$work/menu.txt"
"$dir/bench/load_stall_bench" 5 >"$work/stall.txt" 2>&1 || true
collect "$work/stall.txt"
for map in 1 2 3; do
  "$dir/bench/hunt_frame_bench" "$map" >"$work/hunt_frame.$map.txt" 2>&1 || true
  collect "$work/hunt_frame.$map.txt"
done
"$dir/bench/mirror_pass_bench" 1 >"$work/mirror.txt" 2>&1 || true
collect "$work/mirror.txt"
"$dir/bench/load_stall_bench" 5 hunt >"$work/hunt_stall.txt" 2>&1 || true
collect "$work/hunt_stall.txt"
for b in core_bench prefs_bench physics_bench nav_bench camera_bench; do
  "$dir/bench/$b" >"$work/$b.txt" 2>&1 || true
  collect "$work/$b.txt"
done

printf '%-58s %12s %10s\n' "measure" "now" "goal"
printf '%s\n' "${rows[@]}"
