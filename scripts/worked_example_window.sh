# Sourced by the scripts that picture the comparison window (comparison_screenshot.sh,
# help_picture.sh): installs what they need, starts an Xvfb session, opens the window on the
# worked example's colony at G 0.05 in a Russian session, runs the comparison (Ctrl+Return) and
# waits for it. Leaves $window (the window's id), $app_pid and $work (the session's folder).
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
