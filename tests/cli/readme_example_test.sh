#!/usr/bin/env bash
# The worked example (docs/worked_example.md) is what the program prints: its report is pinned in
# docs/example_report.txt, which the example shows verbatim; and the README's excerpt of it.
#   readme_example_test.sh CLI SOURCE_FOLDER
set -u
cli=$1 source=$2
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$source" || exit 1
"$cli" compare docs/example_colony.csv --G 0.05 --seed 20261215 --jobs 2 >"$work/report.txt" ||
  fail "the example's command: exit $?"
if ! cmp -s "$work/report.txt" docs/example_report.txt; then
  fail "the report differs from docs/example_report.txt:"
  diff docs/example_report.txt "$work/report.txt"
fi
# The example's block from the report's first line to the end of the block.
awk '/^Colony: docs\/example_colony.csv/ { on = 1 } on && /^```$/ { exit } on { print }' \
  docs/worked_example.md >"$work/readme.txt"
if ! cmp -s "$work/readme.txt" docs/example_report.txt; then
  fail "the worked example differs from docs/example_report.txt:"
  diff docs/example_report.txt "$work/readme.txt"
fi
# The README's excerpt: lines of the report, in order.
awk '/^  Global deviation test of G/ { on = 1 } on && /^```$/ { exit } on { print }' README.md \
  >"$work/excerpt.txt"
[ -s "$work/excerpt.txt" ] || fail "the README shows no excerpt of the report"
if ! awk 'NR == FNR { want[++n] = $0; next } i < n && $0 == want[i + 1] { ++i }
          END { exit i == n ? 0 : 1 }' "$work/excerpt.txt" docs/example_report.txt; then
  fail "the README's excerpt is not what the program prints"
fi

# The fit's example: every line the worked example shows, in order, with the rows it leaves out at
# "...".
"$cli" compare docs/example_colony.csv --G auto --seed 20261215 --jobs 2 \
  --fit-csv "$work/fit.csv" >"$work/fit.txt" || fail "the fit's command: exit $?"
awk '/^Fit of G: / { on = 1 } on && /^```$/ { exit } on && $0 != "  ..." { print }' \
  docs/worked_example.md >"$work/fit_readme.txt"
[ -s "$work/fit_readme.txt" ] || fail "the worked example shows no fit"
if ! awk 'NR == FNR { want[++n] = $0; next } i < n && $0 == want[i + 1] { ++i }
          END { exit i == n ? 0 : 1 }' "$work/fit_readme.txt" "$work/fit.txt"; then
  fail "the worked example's fit is not what the program prints:"
  sed -n '/^Fit of G: /,/^About the p-values/p' "$work/fit.txt"
fi

[ "$failures" = 0 ] && echo "the worked example and the README's excerpt are what the program prints"
exit "$failures"
