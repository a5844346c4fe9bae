#!/usr/bin/env bash
# Without a display the window program says so in one line and exits non-zero.
set -u
app=$1
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$app" 2>&1 >/dev/null </dev/null)
status=$?
if [ "$status" = 0 ]; then
  echo "FAIL: exit status 0 without a display"; exit 1
fi
if [ "$(printf '%s\n' "$err" | wc -l)" != 1 ] || ! grep -q 'no display' <<<"$err"; then
  echo "FAIL: expected one line about the missing display, got:"; printf '%s\n' "$err"; exit 1
fi
echo "without a display: $err (exit $status)"
