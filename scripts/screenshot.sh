#!/usr/bin/env bash
# Takes the window's screenshot for the software centre entry (docs/screenshot.png): the program
# under a virtual X server, after one press of Generate at the defaults.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh xvfb xdotool imagemagick

work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")" XDG_RUNTIME_DIR="$work"
unset QT_QPA_PLATFORM

build/bin/nestsampler >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --name 'Генератор случайных выборок' | head -n 1)
# Generate, at window-relative (80, 360); the mouse then leaves the window.
xdotool mousemove --window "$window" 80 360 click 1 mousemove 1000 760
sleep 1
import -window "$window" -strip png:docs/screenshot.png
echo "docs/screenshot.png: $(identify -format '%w x %h' docs/screenshot.png)"
