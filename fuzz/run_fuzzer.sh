#!/usr/bin/env bash
# Runs one fuzz target for a bounded time from its committed seeds, without touching them: new
# inputs go to a temporary corpus that is removed afterwards. A crashing, leaking or slow input is
# kept under ARTIFACTS and the run fails.
#   run_fuzzer.sh FUZZER SEED_CORPUS ARTIFACTS SECONDS [libFuzzer options...]
set -euo pipefail
fuzzer=$1 seeds=$2 artifacts=$3 seconds=$4
shift 4
name=$(basename "$fuzzer")
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
corpus=$work/corpus log=$work/log
mkdir "$corpus"
cp -r "$seeds"/. "$corpus"/

dict=()
[ -f "$(dirname "$0")/$name.dict" ] && dict=(-dict="$(dirname "$0")/$name.dict")

status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/$name-" "${dict[@]}" "$@" "$corpus" >"$log" 2>&1 || status=$?
# The summary lines, and everything when the run failed.
if [ "$status" -ne 0 ]; then
  cat "$log"
  echo "FAIL $name: exit status $status; the failing input is under $artifacts"
else
  grep -E '^(Done |stat::number_of_executed_units|stat::new_units_added)' "$log" || true
  echo "$name: corpus of $(find "$seeds" -type f | wc -l) seeds grew to $(find "$corpus" -type f | wc -l) inputs"
fi
exit "$status"
