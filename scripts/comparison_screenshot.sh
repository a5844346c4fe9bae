#!/usr/bin/env bash
# Takes the comparison window's screenshot for the README and the software centre entry
# (docs/comparison_window.png): the worked example's colony compared with the model at G 0.05 in
# a Russian session, after Ctrl+Return and the end of the comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh xvfb xdotool imagemagick locales

NESTSAMPLER_XVFB_SCREEN=1440x900x24 source tests/e2e/xvfb_session.sh

LC_ALL=ru_RU.UTF-8 build/bin/nestsampler --compare docs/example_colony.csv --G 0.05 \
  --seed 20261215 --runs 999 >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Сравнение колонии с моделью' |
  head -n 1)
sleep 0.5
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+Return
# The comparison takes a few seconds; the window then shows the table.
sleep "${NESTSAMPLER_SCREENSHOT_WAIT:-15}"
xdotool mousemove 1020 760
import -window "$window" -strip png:docs/comparison_window.png
echo "docs/comparison_window.png: $(identify -format '%w x %h' docs/comparison_window.png)"
