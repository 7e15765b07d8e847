#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays from there: every file a
# desktop needs is in place, the menu entry's command starts the game, and the
# game finds its data beside itself, also after the prefix is moved (nothing
# points back into the build tree) and through --content when it is not there.
# Usage: install_test.sh BUILD_DIR VERSION ICON_SIZE...
set -euo pipefail
build="$1"
version="$2"
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }

# The desktop knows the game by a reverse-DNS id: the menu entry's file name,
# the metainfo's file name, its <id> and its launchable all say the same.
app=org.reedwater.Reedwater
desktop="$prefix/share/applications/$app.desktop"
metainfo="$prefix/share/metainfo/$app.metainfo.xml"
for f in bin/reedwater share/reedwater/content/scenes share/applications/$app.desktop \
         share/metainfo/$app.metainfo.xml share/man/man6/reedwater.6 share/doc/reedwater/LICENSE; do
  [ -e "$prefix/$f" ] || fail "$f was not installed"
done
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo lacks version $version"
grep -q "<id>$app</id>" "$metainfo" || fail "the metainfo's id is not $app"
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" || fail "the metainfo launches no $app.desktop"
# Checked by the desktop's own validators (Debian's desktop-file-utils and
# appstream, installed by scripts/setup.sh dev); offline, as CI has no network.
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh dev"
done
desktop-file-validate "$desktop" >"$work/desktop-validate.log" 2>&1 || { cat "$work/desktop-validate.log"; fail "desktop-file-validate refused $app.desktop"; }
appstreamcli validate --no-net --explain "$metainfo" >"$work/metainfo-validate.log" 2>&1 ||
  { cat "$work/metainfo-validate.log"; fail "appstreamcli refused $app.metainfo.xml"; }
grep -q "^\.TH REEDWATER 6 .*$version" "$prefix/share/man/man6/reedwater.6" || fail "man page lacks version $version"
# Each icon is a PNG of the size its folder names (the width and height of the IHDR chunk).
for size in "$@"; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/reedwater.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$png")
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}"
done

[ "$("$prefix/bin/reedwater" --version)" = "reedwater $version" ] || fail "--version printed '$("$prefix/bin/reedwater" --version)'"

# Played from elsewhere, with nothing pointing at the data: the splash, then the menu.
play() { # log-name program [args...]
  local log="$work/$1.log"
  shift
  (cd "$work" && env -u REEDWATER_CONTENT "$@" --headless --seconds 3 --prefs "$work/prefs.db" --log "$log" >/dev/null) ||
    { cat "$log" 2>/dev/null; fail "$* exited with $?"; }
  grep -q 'scene "MainMenu" loaded' "$log" || { cat "$log"; fail "$*: the main menu never opened"; }
}
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = "$prefix/bin/reedwater" ] || fail "the menu entry runs '$exec_line'"
play from-menu-entry "$exec_line"

mv "$prefix" "$work/moved"
play moved "$work/moved/bin/reedwater"

# A copy of the program alone has no data beside it: a clear refusal, and --content still works.
mkdir -p "$work/alone/bin"
cp "$work/moved/bin/reedwater" "$work/alone/bin/"
if (cd "$work" && env -u REEDWATER_CONTENT "$work/alone/bin/reedwater" --headless --frames 1 --prefs "$work/prefs.db" \
      >"$work/alone.out" 2>&1); then
  fail "a program without its data started"
fi
grep -q -- "--content" "$work/alone.out" || { cat "$work/alone.out"; fail "the refusal does not mention --content"; }
play alone-with-content "$work/alone/bin/reedwater" --content "$work/moved/share/reedwater/content"
echo "installed, moved and played: ok"
