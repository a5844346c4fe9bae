#!/usr/bin/env bash
# The window program's arguments, read before any display is needed: --help and --version work
# without one, and anything else is refused with the usage before the window would open.
#
#   command_line_test.sh PROGRAM VERSION
set -u
app=$1 version=$2
failures=0
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# status | what stdout starts with ('' for empty) | what stderr holds ('' for empty) | arguments
while IFS='|' read -r status stdout_start stderr_has args; do
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$app" $args >"$out" 2>"$err" </dev/null
  got=$?
  what="'$args'"
  [ "$got" = "$status" ] || { echo "FAIL $what: exit $got, expected $status"; failures=$((failures + 1)); }
  if [ -z "$stdout_start" ]; then
    [ -s "$out" ] && { echo "FAIL $what: stdout not empty"; failures=$((failures + 1)); }
  elif [ "$(head -c ${#stdout_start} "$out")" != "$stdout_start" ]; then
    echo "FAIL $what: stdout does not start with '$stdout_start':"; cat "$out"
    failures=$((failures + 1))
  fi
  if [ -z "$stderr_has" ]; then
    [ -s "$err" ] && { echo "FAIL $what: stderr not empty:"; cat "$err"; failures=$((failures + 1)); }
  elif ! grep -qF -- "$stderr_has" "$err"; then
    echo "FAIL $what: stderr lacks '$stderr_has':"; cat "$err"; failures=$((failures + 1))
  fi
done <<CASES
0|Usage: nestsampler [--help] [--version]||--help
0|nestsampler $version||--version
0|Usage: nestsampler||--version --help
2||unknown argument '--bogus'|--bogus
2||Usage: nestsampler [--help] [--version]|--help -platform
2||unknown argument 'file.txt'|file.txt
1||no display|
CASES

# The version line is the whole of stdout.
[ "$("$app" --version)" = "nestsampler $version" ] ||
  { echo "FAIL --version: not exactly 'nestsampler $version'"; failures=$((failures + 1)); }

# Help and the version that cannot be written are an error, not success.
for args in --help --version; do
  env -u DISPLAY "$app" $args >/dev/full 2>"$err"
  got=$?
  [ "$got" = 1 ] && grep -qx 'nestsampler: cannot write the standard output: No space left on device' "$err" ||
    { echo "FAIL $args to a full device: exit $got"; cat "$err"; failures=$((failures + 1)); }
done

[ "$failures" = 0 ] && echo "the window program's arguments are read as documented"
exit "$failures"
