#!/usr/bin/env bash
# Installs every Debian package the game needs to build, run and test.
# Idempotent: packages already present are left alone, so running it again is cheap.
# Works as root or, for an ordinary user, through sudo.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config make
  libsdl2-dev libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libopengl-dev
  libimgui-dev libstb-dev libbullet-dev librecast-dev libopenal-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libglm-dev libcli11-dev
  fonts-dejavu-core xvfb xauth xdotool clang libclang-rt-14-dev
)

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
