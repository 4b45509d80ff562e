#!/usr/bin/env bash
# Runs the game in a window (1280x720, resizable; pass --fullscreen for the whole screen).
# On a machine without a display the binary says so in one line, plays a short autoplay ride
# headless, prints what happened and names the folder it wrote screenshots to. Each launch is a
# new ride (the seed comes from the clock); pass --seed N to play a given one again.
set -euo pipefail
cd "$(dirname "$0")/.."

BIN=build/release/tiddlekin-train

exec "$BIN" "$@"
