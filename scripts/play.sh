#!/usr/bin/env bash
# Runs the game. Until the window mode exists, this is the headless ride:
# the binary drives the scene for a fixed time and prints its summary.
set -euo pipefail
cd "$(dirname "$0")/.."

BIN=build/release/tiddlekin-train

# A later change adds a window mode here (e.g. when a display is available).
exec "$BIN" --headless --scene TrainS2 --seconds 600 --seed 1 "$@"
