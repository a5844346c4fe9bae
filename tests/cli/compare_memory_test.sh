#!/usr/bin/env bash
# Memory does not grow with --runs: `compare --runs 100000` on a colony of 20 nests keeps its peak
# resident memory under a generous bound (the runs' curves alone would take 820 MB; they are made
# again for the tests instead of being kept), the global test and its envelope included.
#   compare_memory_test.sh CLI
set -u
cli=$1
limit_kb=$((100 * 1024))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The batch tool's own CSV is a colony that compare reads, radii included.
"$cli" --seed 45296789 --N 20 >"$work/colony.csv" || { echo "FAIL the colony: exit $?"; exit 1; }
args=(compare "$work/colony.csv" --G 0.05 --runs 100000 --seed 1 --jobs 2
  --curves "$work/curves.csv")

# Peak resident memory in KiB, by GNU time when it is installed, otherwise by watching the
# process's high-water mark in /proc while it runs (the peak lasts the whole second pass).
if [ -x /usr/bin/time ] && /usr/bin/time -f %M true >/dev/null 2>&1; then
  /usr/bin/time -o "$work/peak" -f %M "$cli" "${args[@]}" >"$work/report.txt" 2>"$work/err"
  status=$?
  peak=$(tail -1 "$work/peak")
else
  "$cli" "${args[@]}" >"$work/report.txt" 2>"$work/err" &
  pid=$!
  peak=0
  while kill -0 "$pid" 2>/dev/null; do
    hwm=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$pid/status" 2>/dev/null)
    [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
    sleep 0.2
  done
  wait "$pid"
  status=$?
fi

failures=0
[ "$status" = 0 ] || { echo "FAIL compare --runs 100000: exit $status"; cat "$work/err"; failures=1; }
grep -q '^  simulations  *100000  *per G$' "$work/report.txt" ||
  { echo "FAIL the report does not give 100000 simulations"; failures=1; }
[ "$(wc -l <"$work/curves.csv")" = $((1 + 2 * 513)) ] || { echo "FAIL the curves"; failures=1; }
if ! grep -q '^  Global deviation test of' "$work/report.txt" || grep -q 'not computed' "$work/report.txt"; then
  echo "FAIL the report has no global test"
  failures=1
fi
grep -q ',NA' "$work/curves.csv" && { echo "FAIL the curves lack the global envelope"; failures=1; }
if [ -z "$peak" ] || [ "$peak" -le 0 ]; then
  echo "FAIL the peak memory could not be measured"
  failures=1
elif [ "$peak" -ge "$limit_kb" ]; then
  echo "FAIL compare --runs 100000 peaked at $peak KiB, the bound is $limit_kb KiB"
  failures=1
fi
[ "$failures" = 0 ] && echo "compare --runs 100000 peaked at $peak KiB (bound $limit_kb KiB)"
exit "$failures"
