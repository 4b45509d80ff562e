#!/usr/bin/env bash
# The long monkey child: 30 minutes of game time (SOAK_SECONDS) of random presses over every
# scene of the build list, seeded (SOAK_SEED). First with the test build's sanitizers: fails on a
# crash, a sanitizer report, an error line or a scene of the build list never reached. Then the
# same run with the release build, whose resident memory at the end must stay within 1 MiB of
# its value after the first minute. (Under AddressSanitizer resident memory keeps growing by
# design: freed blocks wait in its quarantine and every new allocation stack is kept, so the
# sanitizer run's figures are reported but not judged.)
#   scripts/soak.sh [test build folder] [release build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/test}
RELEASE=${2:-build/release}
SECONDS_TOTAL=${SOAK_SECONDS:-1800}
SEED=${SOAK_SEED:-1}
data=$(mktemp -d /tmp/tk-soak-XXXXXX)
trap 'rm -rf "$data"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
"$BUILD/tiddlekin-train" --headless --monkey --offline --seconds "$SECONDS_TOTAL" --seed "$SEED" \
  --data-dir "$data" >"$data/out.txt" 2>"$data/err.txt" || status=$?
cat "$data/out.txt"
fail=0
if [[ $status -ne 0 ]]; then echo "soak: exit status $status"; fail=1; fi
if grep -qE '^\[error\]|ERROR: |runtime error' "$data/err.txt"; then
  echo "soak: error lines or sanitizer reports:"; grep -E '^\[error\]|ERROR: |runtime error' "$data/err.txt" | head -20
  fail=1
fi
visited=$(grep '^  scenes visited:' "$data/out.txt" | sed 's/^  scenes visited: //')
for scene in $(python3 -c 'import json,sys; print(" ".join(json.load(open("content/build.json"))["scenes"]))'); do
  if [[ ", $visited, " != *", $scene, "* ]]; then echo "soak: scene $scene never reached"; fail=1; fi
done
# Prints "after the first minute" and "at the end" of a run's samples; false when it grew more
# than 1 MiB.
memory() {
  local rss
  read -r -a rss <<<"$(grep '^  resident memory (KiB) by game minute:' "$2" | cut -d: -f2)"
  if ((${#rss[@]} < 2)); then echo "soak: $1: no memory samples"; return 1; fi
  local first=${rss[1]} last=${rss[-1]}
  echo "soak: $1: resident memory after the first minute ${first} KiB, at the end ${last} KiB" \
    "($((last - first)) KiB more)"
  ((last - first <= 1024))
}
memory "sanitizer build" "$data/out.txt" || true
if [[ -x $RELEASE/tiddlekin-train ]]; then
  status=0
  "$RELEASE/tiddlekin-train" --headless --monkey --offline --seconds "$SECONDS_TOTAL" --seed "$SEED" \
    --data-dir "$data" >"$data/release.txt" 2>/dev/null || status=$?
  if [[ $status -ne 0 ]]; then echo "soak: release build: exit status $status"; fail=1; fi
  memory "release build" "$data/release.txt" || { echo "soak: resident memory grew more than 1 MiB"; fail=1; }
else
  echo "soak: no release build at $RELEASE"; fail=1
fi
if ((fail == 0)); then echo "soak: passed"; fi
exit $fail
