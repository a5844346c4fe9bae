#!/usr/bin/env bash
# Takes the comparison window's screenshot for the README and the software centre entry
# (docs/comparison_window.png): the worked example's colony compared with the model at G 0.05 in
# a Russian session, after Ctrl+Return and the end of the comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/worked_example_window.sh
xdotool mousemove 1020 760
import -window "$window" -strip png:docs/comparison_window.png
echo "docs/comparison_window.png: $(identify -format '%w x %h' docs/comparison_window.png)"
