#!/usr/bin/env bash
# Runs the game in a window (1280x720, resizable; pass --fullscreen for the whole screen).
# On a machine without a display the binary says so in one line, plays a short autoplay ride
# headless, prints what happened and names the folder it wrote screenshots to.
set -euo pipefail
cd "$(dirname "$0")/.."

BIN=build/release/tiddlekin-train

exec "$BIN" --seed 1 "$@"
