#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time on its committed seeds
# (fuzz/corpus/<target>) and a working corpus under the build folder; stops at the first
# finding, which libFuzzer writes to build/fuzz/findings/.
#   scripts/fuzz.sh [build folder] [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/fuzz}
SECONDS_EACH=${2:-${FUZZ_SECONDS:-20}}
mkdir -p "$BUILD/findings"
for target in localization_table bundle_manifest bundle_archive bundle_name storage_path; do
  work="$BUILD/corpus/$target"
  mkdir -p "$work"
  # The packed sample bundle is a seed too.
  if [[ $target == bundle_archive && -f $BUILD/bundles/meadow.bundle ]]; then
    cp "$BUILD/bundles/meadow.bundle" "$work/sample.bundle"
  fi
  echo "== fuzz_$target (${SECONDS_EACH}s)"
  "$BUILD/fuzz/fuzz_$target" -max_total_time="$SECONDS_EACH" -print_final_stats=1 \
    -artifact_prefix="$BUILD/findings/$target-" -max_len=65536 "$work" "fuzz/corpus/$target" \
    2>&1 | grep -E '^(stat::number_of_executed_units|stat::new_units_added|Done|==[0-9]+==|SUMMARY|artifact_prefix|Test unit written)' || true
  test "${PIPESTATUS[0]}" -eq 0
done
