#!/usr/bin/env bash
# Starts the real program under Xvfb, clicks Generate and "Координаты в буфер" as a user would,
# reads the X clipboard from another process, and checks that it holds the sample the batch tool
# makes from the stream state the window was seeded with (the UTC time of day in milliseconds).
set -euo pipefail
app=$1
cli=$2
for tool in Xvfb xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

source "$(dirname "$0")/xvfb_session.sh"

# Milliseconds since midnight UTC, the window's seed at the moment.
time_of_day_ms() { echo $(( $(date -u +%s%3N) % 86400000 )); }
started=$(time_of_day_ms)
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --name 'Генератор случайных выборок' | head -n 1)
shown=$(time_of_day_ms)
[ -n "$window" ] || { echo "FAIL: the window did not appear"; cat "$work/app.log"; exit 1; }

# Window-relative positions: Bgenerate at (8, 344) 145 x 33; Button2 in Panel2 at (24, 416) 169 x 25.
xdotool mousemove --window "$window" 80 360 click 1
sleep 0.5
xdotool mousemove --window "$window" 108 428 click 1

copied="$work/copied"
for _ in $(seq 50); do
  xclip -o -selection clipboard >"$copied" 2>/dev/null || true
  [ -s "$copied" ] && break
  sleep 0.2
done

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ "$(wc -l <"$copied")" = 20 ] || fail "expected 20 lines, got $(wc -l <"$copied")"
[ "$(head -n 1 "$copied")" = $'0,000\t0,000\r' ] || fail "first line is not 0,000 TAB 0,000 CR LF"
[ "$(tail -c 2 "$copied" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "the text does not end with CR LF"
if LC_ALL=C grep -q -v -E $'^-?[0-9]+,[0-9]{3}\t-?[0-9]+,[0-9]{3}\r$' "$copied"; then
  fail "a line is not x TAB y CR LF with decimal commas"
fi
# The window was seeded between its start and its showing, nearer the showing, where the search
# begins; one of those states made the sample.
seed=$shown
matched=""
while :; do
  if "$cli" --seed "$seed" --format coord --decimal-comma | cmp -s - "$copied"; then
    matched=$seed
    break
  fi
  [ "$seed" = "$started" ] && break
  seed=$(( (seed + 86400000 - 1) % 86400000 ))
done
[ -n "$matched" ] || fail "the copy is not the batch tool's sample for any seed from $started to $shown"
if [ "$failures" != 0 ]; then
  od -c "$copied" | head -n 20
  cat "$work/app.log"
  exit 1
fi
kill -0 "$app_pid" || { echo "FAIL: the program ended"; exit 1; }
echo "the copied coordinates arrived intact: the sample of state $matched ($((shown - matched)) ms before the window showed)"
