# Sourced by scripts that drive the real window: a work folder, a virtual X server on a free
# display (DISPLAY exported), and a clean-up on exit that ends the program started as $app_pid,
# the server and the folder.
work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to fd 3; the screen is a small laptop's unless
# NESTSAMPLER_XVFB_SCREEN says otherwise.
Xvfb -displayfd 3 -screen 0 "${NESTSAMPLER_XVFB_SCREEN:-1024x768x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")" XDG_RUNTIME_DIR="$work"
unset QT_QPA_PLATFORM

# Starts PROGRAM with the arguments after it and waits up to 20 s for its comparison window,
# focused; sets app_pid and window. Ends the script, with the program's output, when no window
# comes.
open_comparison_window() {
  local program=$1
  shift
  "$program" "$@" >"$work/app.log" 2>&1 &
  app_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Сравнение колонии с моделью' |
    head -n 1) || true
  [ -n "$window" ] || { echo "FAIL: the comparison window did not appear"; cat "$work/app.log"; exit 1; }
  sleep 0.5
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
}

# Presses KEYS in the window until the X clipboard holds text (up to 30 s: a shortcut that copies
# results does nothing until they are in), and writes it to FILE. Ends the script when nothing
# came.
copy_from_window() {
  local keys=$1 file=$2
  : >"$file"
  for _ in $(seq 150); do
    sleep 0.2
    xdotool key --window "$window" "$keys"
    xclip -o -selection clipboard >"$file" 2>/dev/null || true
    [ -s "$file" ] && return 0
  done
  echo "FAIL: nothing reached the clipboard"
  cat "$work/app.log"
  exit 1
}
