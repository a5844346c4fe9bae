#!/usr/bin/env bash
# Starts the real program under Xvfb as a user or the desktop entry's action would: with
# --compare and a colony, the main window and the comparison window both open; without it, Ctrl+K
# typed into a field of the main window opens the comparison window, and again keeps it the only
# one.
#
#   compare_window_e2e.sh PROGRAM COLONY_FILE
set -euo pipefail
app=$1
colony=$2
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

source "$(dirname "$0")/xvfb_session.sh"

main_title='Генератор случайных выборок'
compare_title='Сравнение колонии с моделью'
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The number of mapped windows with the title.
count_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
# Waits up to 20 s for a window with the title; prints its id.
wait_window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

"$app" --compare "$colony" --G 0.05,0.1 --seed 7 >"$work/compare.log" 2>&1 &
app_pid=$!
[ -n "$(wait_window "$main_title")" ] || fail "--compare: the main window did not appear"
[ -n "$(wait_window "$compare_title")" ] || fail "--compare: the comparison window did not appear"
kill -0 "$app_pid" 2>/dev/null || fail "--compare: the program ended"
kill "$app_pid" && wait "$app_pid" 2>/dev/null || true
app_pid=""

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(wait_window "$main_title")
[ -n "$window" ] || { echo "FAIL: the main window did not appear"; cat "$work/app.log"; exit 1; }
[ "$(count_windows "$compare_title")" = 0 ] || fail "the comparison window opened by itself"
# Field M is at (144, 0), 65 x 21 pixels: Ctrl+K typed there opens the comparison.
xdotool mousemove --window "$window" 170 10 click 1
sleep 0.3
xdotool key ctrl+k
[ -n "$(wait_window "$compare_title")" ] || fail "Ctrl+K did not open the comparison window"
xdotool mousemove --window "$window" 170 10 click 1
sleep 0.3
xdotool key ctrl+k
sleep 0.5
[ "$(count_windows "$compare_title")" = 1 ] ||
  fail "Ctrl+K again made $(count_windows "$compare_title") comparison windows"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"

if [ "$failures" != 0 ]; then
  cat "$work/compare.log" "$work/app.log"
  exit 1
fi
echo "--compare opens both windows, and Ctrl+K opens the one comparison window"
