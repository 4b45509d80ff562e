#!/usr/bin/env bash
# The cross-promotion loop on the desktop, against a feed served on 127.0.0.1 (see
# docs/moreapps-demo.md). Builds the release binary and the demo server, then:
#   scripts/moreapps-demo.sh            three headless launches (first, same version, new version)
#                                       with their request trace lines and a screenshot each
#   scripts/moreapps-demo.sh window     the selection screen in a window, against the same feed
# Environment: DEMO_PORT (default 8123), DEMO_OUT (default build/moreapps-demo).
set -euo pipefail
cd "$(dirname "$0")/.."

MODE=${1:-headless}
PORT=${DEMO_PORT:-8123}
OUT=$(realpath -m "${DEMO_OUT:-build/moreapps-demo}")
BIN=build/release/tiddlekin-train
SERVER=build/release/moreapps_demo

cmake --preset release >/dev/null
cmake --build --preset release --target tiddlekin-train moreapps_demo tk_generated_content tk_ffmpeg_video tk_webkit_view >/dev/null

rm -rf "$OUT"
mkdir -p "$OUT/data"
# The game reads its deployment addresses from the data folder's settings file.
cat >"$OUT/data/norrik-config.json" <<JSON
{"contentHost": "http://127.0.0.1:$PORT", "videoHost": "http://127.0.0.1:$PORT",
 "storeHosts": ["127.0.0.1"], "bucketLabel": "demo-bucket"}
JSON

server_pid=
start_server() {
  stop_server
  "$SERVER" --port "$PORT" --version "$1" >"$OUT/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 50); do
    grep -q serving "$OUT/server.log" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "moreapps-demo: the demo server did not start (see $OUT/server.log)" >&2
  exit 1
}
stop_server() {
  if [[ -n $server_pid ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  server_pid=
}
trap stop_server EXIT

if [[ $MODE == window ]]; then
  start_server 1
  "$BIN" --scene SelectionScreen --data-dir "$OUT/data"
  exit 0
fi

launch() {  # name, version served
  start_server "$2"
  "$BIN" --headless --scene SelectionScreen --seconds 3000 --no-autoplay --data-dir "$OUT/data" \
    --trace "$OUT/$1.jsonl" --screenshot "$OUT/$1.png" --at 2999 --quiet
  echo "== $1 launch (version \"$2\" served): requests"
  python3 - "$OUT/$1.jsonl" <<'PY'
import json, sys
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e.get("ev") == "request":
        print(f"   {e['method']} {e['url']} {e['status']} {e['bytes']} bytes {e['outcome']}")
PY
}
launch first 1
launch same 1
launch new 2
echo "traces and screenshots: $OUT/"
