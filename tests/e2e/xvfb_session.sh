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
