#!/usr/bin/env bash
# Installs the Debian packages the game needs, and with "dev" also the ones its
# tests, fuzzer and benchmarks need.
#   scripts/setup.sh          what building and playing the game needs
#   scripts/setup.sh dev      that and the developer's tools
# Idempotent: packages already present are left alone, so running it again is
# cheap, and a player who has the game's packages is never asked for root
# because a test tool is missing. Works as root or, for an ordinary user, through sudo.
set -euo pipefail

GAME_PACKAGES=(
  g++ cmake ninja-build pkg-config make
  libsdl2-dev libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libopengl-dev
  libimgui-dev libstb-dev libbullet-dev librecast-dev libopenal-dev libsqlite3-dev
  nlohmann-json3-dev libglm-dev libcli11-dev
  fonts-dejavu-core
)
# Tests (GoogleTest, a virtual X display clicked with xdotool), the fuzzer
# (clang's libFuzzer), benchmarks and instruction counts (valgrind), and the
# desktop's validators for the menu entry and the metainfo (the install test).
DEV_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool
  clang libclang-rt-14-dev
  valgrind
  appstream desktop-file-utils
)

case "${1:-game}" in
  game) PACKAGES=("${GAME_PACKAGES[@]}") ;;
  dev)  PACKAGES=("${GAME_PACKAGES[@]}" "${DEV_PACKAGES[@]}") ;;
  *) echo "usage: scripts/setup.sh [game|dev]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "setup: installing ${missing[*]} needs root; run as root or install sudo" >&2
    exit 1
  fi
fi

echo "setup: installing ${#missing[@]} package(s): ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
