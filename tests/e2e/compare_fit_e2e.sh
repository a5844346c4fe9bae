#!/usr/bin/env bash
# Starts the real program under Xvfb as `nestsampler --compare FILE --G auto`, as a user's command
# line would, and works it from the keyboard alone: the fit's button has the focus, Space starts
# the fit, Ctrl+Shift+C copies the fit's table (read from the X clipboard by another process, in
# the user's decimal notation), and F1 opens the Russian help.
#
#   compare_fit_e2e.sh PROGRAM COLONY_FILE
set -euo pipefail
app=$1
colony=$2
for tool in Xvfb xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

NESTSAMPLER_XVFB_SCREEN=1366x768x24 source "$(dirname "$0")/xvfb_session.sh"

open_comparison_window "$app" --compare "$colony" --G auto --runs 199 --seed 11
xdotool key --window "$window" space
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
copied="$work/copied"
copy_from_window ctrl+shift+c "$copied"
header=$(head -n 1 "$copied" | tr -d '\r')
case $header in
  G$'\t'p-значение$'\t'*Согласуется*) ;;
  *) fail "the copy is not the fit's table: $header" ;;
esac
rows=$(($(wc -l <"$copied") - 1))
[ "$rows" -ge 25 ] || fail "the fit's table has $rows rows, fewer than its coarse pass"
point=$(locale decimal_point 2>/dev/null || echo .)
if [ "$point" != "." ] && tail -n +2 "$copied" | cut -f1 | grep -q '\.'; then
  fail "a value of G has a decimal point under a locale whose separator is '$point'"
fi

xdotool key --window "$window" F1
help=$(timeout 10 xdotool search --sync --onlyvisible --name 'Справка nestsampler' | head -n 1) ||
  true
[ -n "$help" ] || fail "F1 did not open the help"

if [ "$failures" != 0 ]; then
  head -n 5 "$copied"
  cat "$work/app.log"
  exit 1
fi
echo "--G auto: the fit ran from the keyboard, its table ($rows rows) was copied, F1 opened the help"
