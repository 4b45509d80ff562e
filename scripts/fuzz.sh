#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time on its committed seeds
# (fuzz/corpus/<target>), the shipped content it is seeded from, and a working corpus under the
# build folder. A finding stops its target; libFuzzer writes it to <build>/findings/ (copy it to
# fuzz/crashes/<target>/ so that `make test` replays it). The other targets still run; the
# script fails at the end when any target found something.
#   scripts/fuzz.sh [build folder] [seconds per target] [target...]
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/fuzz}
SECONDS_EACH=${2:-${FUZZ_SECONDS:-600}}
shift $(($# < 2 ? $# : 2))
only=" $* "
mkdir -p "$BUILD/findings"
failed=()
# One line per target: its name, then the shipped files and folders that seed it.
while read -r target seeds; do
  [[ -z $target ]] && continue
  [[ $only != "  " && $only != *" $target "* ]] && continue
  work="$BUILD/corpus/$target"
  mkdir -p "$work"
  # The packed sample bundle is a seed too.
  if [[ $target == bundle_archive && -f $BUILD/bundles/meadow.bundle ]]; then
    cp "$BUILD/bundles/meadow.bundle" "$work/sample.bundle"
  fi
  # Shipped files are copied in: libFuzzer reads seed folders, not single files.
  for seed in $seeds; do
    if [[ -d $seed ]]; then cp "$seed"/* "$work/" 2>/dev/null; else cp "$seed" "$work/"; fi
  done
  echo "== fuzz_$target (${SECONDS_EACH}s)"
  "$BUILD/fuzz/fuzz_$target" -max_total_time="$SECONDS_EACH" -print_final_stats=1 \
    -artifact_prefix="$BUILD/findings/$target-" -max_len=65536 -rss_limit_mb=4096 \
    "$work" "fuzz/corpus/$target" 2>&1 |
    grep -E '^(stat::|#[0-9]+[[:space:]]+DONE|Done|==[0-9]+==|SUMMARY|artifact_prefix|Test unit written)|cov: ' |
    grep -vE '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse|INITED|RELOAD)' | tail -n 12
  if [[ ${PIPESTATUS[0]} -ne 0 ]]; then failed+=("$target"); fi
done <"$BUILD/fuzz_targets.txt"
if ((${#failed[@]})); then
  echo "fuzz: findings in: ${failed[*]} (see $BUILD/findings/)"
  exit 1
fi
