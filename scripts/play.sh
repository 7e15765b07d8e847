#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (packages), builds the game and starts it.
# Any arguments go to the game, e.g. scripts/play.sh --windowed, or --help.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release >/dev/null
exec ./build/program/reedwater "$@"
