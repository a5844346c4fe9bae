#!/usr/bin/env bash
# Starts the real program under Xvfb with a colony to compare, as the desktop entry's action or a
# user's command line would, presses Ctrl+Return in the comparison window, then Ctrl+Shift+C once
# the result is in, reads the X clipboard from another process, and checks that the table holds
# exactly the values of the batch tool's CSV report for the same colony, G, seed and runs: the
# same rows in the same order, every number the same shortest round-trip text, the decimal
# separator aside (the user's locale), NA as an empty cell.
#
#   compare_table_e2e.sh PROGRAM CLI COLONY_FILE
set -euo pipefail
app=$1
cli=$2
colony=$3
for tool in Xvfb xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

source "$(dirname "$0")/xvfb_session.sh"

# A scan of five values with 199 simulations is screened: the window screens it as the batch tool
# does.
seed=20261215
open_comparison_window "$app" --compare "$colony" --G 0.02,0.03,0.05,0.08,0.12 --seed "$seed" \
  --runs 199
xdotool key --window "$window" ctrl+Return
copied="$work/copied"
copy_from_window ctrl+shift+c "$copied"

"$cli" compare "$colony" --G 0.02,0.03,0.05,0.08,0.12 --seed "$seed" --runs 199 --format csv >"$work/cli.csv"

# The numbers of both, one row per line: G, observed, mean, low, high, p; NA as empty.
point=$(locale decimal_point 2>/dev/null || echo .)
tail -n +2 "$work/cli.csv" | awk -F, -v OFS='\t' '{
  for (i = 1; i <= NF; i++) if ($i == "NA") $i = "";
  print $1, $4, $5, $6, $7, $8 }' >"$work/cli.numbers"
tail -n +2 "$copied" | tr -d '\r' | awk -F'\t' -v OFS='\t' -v point="$point" '{
  line = $1 OFS $4 OFS $5 OFS $6 OFS $7 OFS $8
  if (point != ".") gsub(point, ".", line)
  print line }' >"$work/window.numbers"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ "$(wc -l <"$work/cli.numbers")" -ge 10 ] || fail "the batch tool's CSV has too few rows"
cmp -s "$work/cli.numbers" "$work/window.numbers" ||
  fail "the copied table's numbers differ from the batch tool's CSV"
if [ "$point" != "." ] && tail -n +2 "$copied" | cut -f4 | grep -q '\.'; then
  fail "a number has a decimal point under a locale whose separator is '$point'"
fi
if [ "$failures" != 0 ]; then
  diff "$work/cli.numbers" "$work/window.numbers" | head -n 20 || true
  head -n 5 "$copied"
  cat "$work/app.log"
  exit 1
fi
echo "the window's copied table holds the batch tool's values ($(wc -l <"$work/cli.numbers") rows)"
