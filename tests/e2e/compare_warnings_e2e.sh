#!/usr/bin/env bash
# Starts the real program under Xvfb on a 1366 x 768 screen, as a laptop's, with a colony that has
# ten places held by two nests each, runs a scan of many values of G from the keyboard, and checks
# that the comparison window, warnings and all, stays within the screen.
#
#   compare_warnings_e2e.sh PROGRAM COLONY_FILE
set -euo pipefail
app=$1
colony=$2
for tool in Xvfb xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

NESTSAMPLER_XVFB_SCREEN=1366x768x24 source "$(dirname "$0")/xvfb_session.sh"

# Ten nests again at the places of the first ten: ten groups of duplicates.
piled="$work/piled.csv"
{ cat "$colony"; sed -n 2,11p "$colony" | sed 's/^N/D/'; } >"$piled"
open_comparison_window "$app" --compare "$piled" --G 0.01:0.2:12 --seed 5 --runs 199
xdotool key --window "$window" ctrl+Return
# The results are in once their table can be copied.
copy_from_window ctrl+shift+c "$work/copied"
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || { echo "FAIL: the program ended"; cat "$work/app.log"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
if [ "$HEIGHT" -gt 768 ] || [ $((Y + HEIGHT)) -gt 768 ] || [ "$WIDTH" -gt 1366 ]; then
  echo "FAIL: the window is ${WIDTH} x ${HEIGHT} at ($X, $Y), beyond the 1366 x 768 screen"
  exit 1
fi
echo "the window with its warnings is ${WIDTH} x ${HEIGHT}, within the 1366 x 768 screen"
