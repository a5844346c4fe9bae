#!/usr/bin/env bash
# Takes the window's screenshot for the software centre entry (docs/screenshot.png): the program
# under a virtual X server, after one press of Generate at the defaults.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh xvfb xdotool imagemagick

source tests/e2e/xvfb_session.sh

build/bin/nestsampler >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --name 'Генератор случайных выборок' | head -n 1)
# Generate, at window-relative (80, 360); the mouse then leaves the window.
xdotool mousemove --window "$window" 80 360 click 1 mousemove 1000 760
sleep 1
import -window "$window" -strip png:docs/screenshot.png
echo "docs/screenshot.png: $(identify -format '%w x %h' docs/screenshot.png)"
