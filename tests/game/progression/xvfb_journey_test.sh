#!/usr/bin/env bash
# The store and the level screen in the real window under a virtual X display,
# played with the mouse and the back key through xdotool: menu, store (buy
# the second gun, select it), the level screen (a map, back, the map again, a
# level), the hunt (paused, then left for the menu), and back to the menu. Then the progress store
# is read. Offline, so no interstitial covers a screen.
# Usage: xvfb_journey_test.sh GAME_BINARY LAYOUT_TOOL CONTENT_DIR
set -euo pipefail
game="$1"
layout="$2"
content="$3"
source "$(dirname "$0")/../../support/xvfb_session.sh"
start_xvfb 190

prefs="$work/prefs.db"
"$game" --prefs "$prefs" prefs set FIRST_LAUNCH 1 >/dev/null # no prize panel over the menu
"$game" --prefs "$prefs" prefs set COINS 1000 >/dev/null     # what the first-launch prize gives
ALSOFT_DRIVERS=null "$game" --prefs "$prefs" --size 1280x720 --log "$work/game.log" \
  --ads-config "$content/ads/offline.json" >/dev/null 2>&1 &
gamepid=$!
window=$(xdotool search --sync --onlyvisible --name Reedwater | head -n 1)

fail() {
  echo "$1"
  cat "$work/game.log"
  exit 1
}
# Waits until the log says `scene "NAME" loaded` for the COUNT-th time.
loaded() {
  for _ in $(seq 300); do
    [ "$(grep -c "scene \"$1\" loaded" "$work/game.log" 2>/dev/null)" -ge "${2:-1}" ] && { sleep 0.5; return; }
    sleep 0.1
  done
  fail "scene $1 never opened"
}
click() { # SCENE WIDGET: where the scene's layout puts the widget in a 1280x720 window
  read -r x y < <("$layout" "$1" "$2" 1280 720 "$content/ads/offline.json")
  xdotool mousemove --window "$window" "$x" "$y"
  sleep 0.2
  xdotool click 1
  sleep 0.6
}
back() {
  xdotool key Escape
  sleep 0.6
}

loaded MainMenu
click MainMenu PlayButton
loaded Store
click Store NextGunBtn
click Store BuyGunBtn
click Store BuyStatusOk
click Store SelectGunBtn
loaded LevelSelection
click LevelSelection MapBtn1
back # the level panel's back key returns to the maps
click LevelSelection MapBtn1
click LevelSelection LevelBtn1
loaded Gameplay
back # pauses the hunt
click Gameplay "Pause Menu Button"
loaded MainMenu 2

kill -TERM "$gamepid"
wait "$gamepid" || true
gamepid=""
expect() { # KEY VALUE
  got=$("$game" --prefs "$prefs" prefs get "$1")
  [ "$got" = "$2" ] || fail "$1 is '$got' after the journey (expected $2)"
}
expect COINS 500
expect GUN_2 1
expect CURRENT_GUN_NUM 2
expect MAP_1_LEVEL_1 1
echo "1 passed, 0 failed"
