# Sourced by tests that play the real window: a private virtual X display,
# a scratch folder, and clean-up of both (and of the game) when the test ends.
#   source tests/support/xvfb_session.sh; start_xvfb BASE
# sets $work and $DISPLAY; the test sets $gamepid when it starts the game.
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh installs it)"; exit 1; }
done
work=$(mktemp -d)
cleanup() {
  [ -n "${gamepid:-}" ] && kill "$gamepid" 2>/dev/null || true
  [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Display numbers from BASE to BASE+99, so tests running side by side rarely meet.
start_xvfb() {
  local display=":$(($1 + RANDOM % 100))"
  Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xpid=$!
  export DISPLAY="$display"
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  unset SDL_VIDEODRIVER
}
