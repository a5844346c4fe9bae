#!/usr/bin/env bash
# The window program's arguments, read before any display is needed: --help and --version work
# without one, the comparison window's arguments are read whole (sound ones get as far as the
# missing display, status 1), and anything else is refused with the usage before the window would
# open.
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
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LC_MESSAGES -u LANG LC_ALL=C.UTF-8 \
    "$app" $args >"$out" 2>"$err" </dev/null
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
2||unknown option '--bogus'|--bogus
2||Usage: nestsampler [--help] [--version]|--help -platform
1||no display|file.txt
2||unexpected argument 'file.txt' (a colony file is opened with --compare FILE)|file.txt other.txt
1||no display|
1||no display|--compare
1||no display|--compare colony.csv --G 0.05,0.1 --seed 4294967295 --runs 50
1||no display|--G=0.5 --runs=+7 --compare ./колония.csv
2||--G: only with --compare|--G 0.05
2||--seed: only with --compare|--seed 1 colony.csv
2||unexpected argument 'colony.csv'|colony.csv --G 0.05
2||--G: '0,05' looks like a number with a decimal comma|--compare --G 0,05
2||--G: 0 is out of range (must be greater than 0)|--compare --G 0.05,0
2||--G: 'x' is not a decimal number|--compare --G x
2||--G: 1e400 is beyond the range of a double|--compare --G 1e400
2||--seed: 4294967296 is out of range (0 to 4294967295)|--compare --seed 4294967296
2||--seed: '-1' is not a whole number|--compare --seed -1
2||--runs: 0 is out of range (1 to 100000)|--compare --runs 0
2||--runs needs a value|--compare --runs
1||no display|--compare c.csv --M 1.5 --sigma2 0 --radii model --G auto --level 0.9 --rmax 5
1||no display|--compare --G 0.01:1:5
2||--radii: 'both' is neither colony nor model|--compare --radii both
2||--level: 1 is out of range (between 0 and 1)|--compare --level 1
2||--G: 0.2:0.1:3: B is below A (A:B:K goes from A up to B)|--compare --G 0.2:0.1:3
2||--G: 0.1:0.1:3: A and B are one value|--compare --G 0.1:0.1:3
2||--G: 0.01:1:1001: K is more than the 1000 values a scan may have|--compare --G 0.01:1:1001
2||--level: 0 is out of range (must be greater than 0)|--compare --level 0
2||--M: 0 is out of range (must be greater than 0)|--compare --M 0
2||--M: only with --compare|--M 2
2||a second colony file 'b.csv'|--compare a.csv b.csv
2||--compare is given twice|--compare --compare
2||--G is given twice ('1' and '2'); give it once|--compare --G 1 --G=2
2||--G is given twice ('0.1' and '0.2'); give it once|--compare --G=0.1 c.csv --G 0.2
2||--runs needs a value|--compare --runs --G 1
2||--compare takes no value|--compare=yes
2||unknown option '-x.csv' (a file whose name begins with '-' goes after --)|--compare -x.csv
1||no display|--compare --G 1 -- -x.csv
1||no display|--compare -- --help
2||a second colony file '--G'|--compare c.csv -- --G 1
2||unknown option '--=1'|--compare --=1
2||unknown option '--bogus' (a file whose name begins with '-' goes after --)|--compare --bogus
2||Usage: nestsampler [--help] [--version] [--compare|--compare --G 0 --help
0|Usage: nestsampler [--help] [--version]||--compare --help
CASES

# A display that is named but cannot be opened, and a platform that does not exist: one line and
# status 1, never an abort.
for setting in DISPLAY=:55 QT_QPA_PLATFORM=bogus; do
  env -u WAYLAND_DISPLAY -u DISPLAY -u QT_QPA_PLATFORM "$setting" "$app" >"$out" 2>"$err" </dev/null
  got=$?
  [ "$got" = 1 ] && [ "$(wc -l <"$err")" = 1 ] &&
    grep -q '^nestsampler: cannot show the window: ' "$err" ||
    { echo "FAIL $setting: exit $got:"; cat "$err"; failures=$((failures + 1)); }
done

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

# Under a Russian locale --help is in Russian, as is the window; under any other, English. The
# locale is the first of LC_ALL, LC_MESSAGES and LANG that is set.
for case in "LC_ALL=ru_RU.UTF-8|Использование: nestsampler|Открывает окно «Генератор случайных выборок»" \
  "LC_MESSAGES=ru_RU.UTF-8|Использование: nestsampler|--runs-max K    решать тест отклонений" \
  "LANG=ru_RU.UTF-8|Использование: nestsampler|  --help          эта справка" \
  "LC_ALL=C.UTF-8 LANG=ru_RU.UTF-8|Usage: nestsampler|  --help          this text"; do
  IFS='|' read -r locale start has <<<"$case"
  # shellcheck disable=SC2086
  env -u DISPLAY -u LC_ALL -u LC_MESSAGES -u LANG $locale "$app" --help >"$out" 2>"$err" </dev/null ||
    { echo "FAIL --help under $locale: exit $?"; failures=$((failures + 1)); }
  head -n 1 "$out" | grep -qF -- "$start" && grep -qF -- "$has" "$out" ||
    { echo "FAIL --help under $locale:"; head -5 "$out"; failures=$((failures + 1)); }
done

[ "$failures" = 0 ] && echo "the window program's arguments are read as documented"
exit "$failures"
