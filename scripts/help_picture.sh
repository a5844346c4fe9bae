#!/usr/bin/env bash
# Draws the Russian help's picture (docs/help/ru/example_comparison.png): the worked example's
# colony compared with the model at G 0.05 in a Russian session, its plot saved from the comparison
# window's «Сохранить график…», as a user would save it, then made 700 pixels wide for the page.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/worked_example_window.sh
# «Сохранить график…», then the file dialog's name field.
xdotool mousemove --window "$window" 1266 76 click 1
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name 'Сохранить график' | head -n 1)
sleep 0.5
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
xdotool key ctrl+a
xdotool type --delay 20 "$work/plot.png"
xdotool key Return
for _ in $(seq 50); do [ -s "$work/plot.png" ] && break; sleep 0.2; done
[ -s "$work/plot.png" ] || { echo "the plot was not saved" >&2; exit 1; }
convert "$work/plot.png" -resize 700x -strip png:docs/help/ru/example_comparison.png
echo "docs/help/ru/example_comparison.png: $(identify -format '%w x %h' docs/help/ru/example_comparison.png)"
