#!/usr/bin/env bash
# The README's worked example is what the program prints: its report is pinned in
# docs/example_report.txt, which the README shows verbatim.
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
# The README's block from the report's first line to the end of the block.
awk '/^Colony: docs\/example_colony.csv/ { on = 1 } on && /^```$/ { exit } on { print }' README.md \
  >"$work/readme.txt"
if ! cmp -s "$work/readme.txt" docs/example_report.txt; then
  fail "the README's example differs from docs/example_report.txt:"
  diff docs/example_report.txt "$work/readme.txt"
fi

# The fit's example: every line the README shows, in order, with the rows it leaves out at "...".
"$cli" compare docs/example_colony.csv --G auto --runs 199 --seed 20261215 --jobs 2 \
  --fit-csv "$work/fit.csv" >"$work/fit.txt" || fail "the fit's command: exit $?"
awk '/^Fit of G: / { on = 1 } on && /^```$/ { exit } on && $0 != "  ..." { print }' README.md \
  >"$work/fit_readme.txt"
[ -s "$work/fit_readme.txt" ] || fail "the README shows no fit"
if ! awk 'NR == FNR { want[++n] = $0; next } i < n && $0 == want[i + 1] { ++i }
          END { exit i == n ? 0 : 1 }' "$work/fit_readme.txt" "$work/fit.txt"; then
  fail "the README's fit is not what the program prints:"
  sed -n '/^Fit of G: /,/^About the p-values/p' "$work/fit.txt"
fi

[ "$failures" = 0 ] && echo "the README's example is what the program prints"
exit "$failures"
