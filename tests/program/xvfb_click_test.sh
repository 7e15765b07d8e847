#!/usr/bin/env bash
# Plays the real window under a virtual X display: clicks the settings button
# and the sound toggle with xdotool, as a player's mouse would, then reads the
# store. The ads answer at once (fast_test.json), so the banner's strip is in
# the layout from the first menu frame, as layout_point assumes.
# Usage: xvfb_click_test.sh GAME_BINARY LAYOUT_TOOL CONTENT_DIR
set -euo pipefail
game="$1"
layout="$2"
ads="$3/ads/fast_test.json"
source "$(dirname "$0")/../support/xvfb_session.sh"
start_xvfb 90

prefs="$work/prefs.db"
"$game" --prefs "$prefs" prefs set FIRST_LAUNCH 1 >/dev/null  # no prize panel over the menu
ALSOFT_DRIVERS=null "$game" --prefs "$prefs" --size 1280x720 --log "$work/game.log" --ads-config "$ads" >/dev/null 2>&1 &
gamepid=$!

window=$(xdotool search --sync --onlyvisible --name Reedwater | head -n 1)
for _ in $(seq 300); do grep -q 'scene "MainMenu" loaded' "$work/game.log" 2>/dev/null && break; sleep 0.1; done
grep -q 'scene "MainMenu" loaded' "$work/game.log" || { echo "the main menu never opened"; cat "$work/game.log"; exit 1; }
# The menu lays out around the banner once it is up: click after that.
for _ in $(seq 300); do grep -q 'Banner Is Loaded' "$work/game.log" 2>/dev/null && break; sleep 0.1; done
sleep 2

click() { # widget name: where the menu's layout puts it in a 1280x720 window
  read -r x y < <("$layout" MainMenu "$1" 1280 720 "$ads")
  xdotool mousemove --window "$window" "$x" "$y"
  sleep 0.2
  xdotool click 1
  sleep 1
}
# A loaded machine can drop a click while the menu is still building its first
# frames; a player would click again, and so does this test (at most 3 times).
sound=1
for attempt in 1 2 3; do
  click SettingsButton
  click SoundToggle
  sound=$("$game" --prefs "$prefs" prefs get SOUND 2>/dev/null || echo "?")
  [ "$sound" = "0" ] && break
  echo "attempt $attempt: SOUND still $sound"
done

kill -TERM "$gamepid"
wait "$gamepid" || true
gamepid=
if [ "$sound" != "0" ]; then
  echo "SOUND is '$sound' after clicking the sound toggle once (expected 0)"
  cat "$work/game.log"
  exit 1
fi
echo "1 passed, 0 failed"
