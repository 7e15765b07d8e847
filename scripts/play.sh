#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (the game's packages only), builds the game
# and starts it. Any arguments go to the game, e.g. scripts/play.sh --windowed, or --help.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh game
dir=$(bash scripts/build.sh release reedwater)
exec "./$dir/program/reedwater" "$@"
