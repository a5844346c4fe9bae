#!/usr/bin/env bash
# Every output of the batch tool and of compare under faults: a device that is always full, reached
# through a symbolic link; a full file system; a closed standard output; an interrupt in the middle
# of the work. Each must end in one line naming the output and the system's reason, exit status 1
# (or the signal's), and no file under the final name that is not complete, nor any temporary file.
#   output_faults_test.sh CLI
set -u
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
failures=0
work=$(mktemp -d)
mounted=
cleanup() {
  [ -n "$mounted" ] && umount "$mounted"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

printf 'x;y;r\n0;0;2,1\n3,5;0,5;1,8\n-2;4;2,4\n5;6;1,9\n-6;-1;2\n1;-6;2,2\n7;-4;1,7\n-5;7;2\n' \
  >"$work/colony.csv"
compare=(compare "$work/colony.csv" --G 0.05 --runs 19 --seed 1)

# The outputs: name | file extension ('' for standard output) | the arguments, OUT standing for the
# file's path.
outputs() {
  cat <<'OUTPUTS'
batch --png|png|--seed 1 --png OUT
batch stdout||--seed 1 --runs 50
batch --help||--help
batch --version||--version
compare --plot PNG|png|COMPARE --plot OUT
compare --plot SVG|svg|COMPARE --plot OUT
compare --curves|csv|COMPARE --curves OUT
compare --samples|csv|COMPARE --samples OUT
compare stdout||COMPARE
compare --help||compare --help
OUTPUTS
}

# run_case FOLDER NAME EXTENSION ARGUMENTS REASON: runs the case with its output in FOLDER (on
# standard output, redirected to FOLDER/out), and checks the status, the message and what is left.
run_case() {
  local folder=$1 name=$2 ext=$3 template=$4 reason=$5 path args=() word
  if [ -n "$ext" ]; then path=$folder/out.$ext; else path=$folder/out; fi
  for word in $template; do
    case $word in
      OUT) args+=("$path") ;;
      COMPARE) args+=("${compare[@]}") ;;
      *) args+=("$word") ;;
    esac
  done
  if [ -n "$ext" ]; then
    env -u DISPLAY "$cli" "${args[@]}" >/dev/null 2>"$work/err"
  else
    env -u DISPLAY "$cli" "${args[@]}" >"$path" 2>"$work/err"
  fi
  local status=$? named=$path
  [ -z "$ext" ] && named="the standard output"
  [ "$status" = 1 ] || { fail "$name: exit $status"; cat "$work/err"; }
  grep -F -- "$named" "$work/err" | grep -qF -- ": $reason" ||
    { fail "$name: no line naming $named with '$reason':"; cat "$work/err"; }
  if [ -n "$ext" ] && [ -n "$(find "$folder" -name '*.part')" ]; then
    fail "$name: a temporary file is left: $(ls "$folder")"
  fi
}

# A link to /dev/full for each output: written in place (there is no file to replace), every
# failure found, and the link left as it was.
while IFS='|' read -r name ext template; do
  folder=$work/full-device
  mkdir -p "$folder"
  if [ -n "$ext" ]; then
    ln -s /dev/full "$folder/out.$ext"
    run_case "$folder" "$name to a link to /dev/full" "$ext" "$template" "No space left on device"
    [ "$(readlink "$folder/out.$ext")" = /dev/full ] || fail "$name: the link was replaced"
  else
    ln -s /dev/full "$folder/out"
    run_case "$folder" "$name to a link to /dev/full" "" "$template" "No space left on device"
  fi
  rm -rf "$folder"
done < <(outputs)

# A closed standard output: its failure is reported, and no file the tool opens takes its place
# (the curves must hold the curves alone).
while IFS='|' read -r name ext template; do
  [ -n "$ext" ] && continue
  # shellcheck disable=SC2086
  "$cli" ${template/COMPARE/${compare[*]}} >&- 2>"$work/err"
  status=$?
  [ "$status" = 1 ] && grep -qx 'nestsampler-cli: cannot write the standard output: Bad file descriptor' \
    "$work/err" || { fail "$name to a closed stdout: exit $status"; cat "$work/err"; }
done < <(outputs)
"$cli" "${compare[@]}" --curves "$work/curves.csv" >&- 2>/dev/null
[ "$(head -c 10 "$work/curves.csv")" = "G,function" ] &&
  ! grep -q '^Colony' "$work/curves.csv" || fail "a closed stdout: the report went into the curves"

# A full file system, when the test may mount one: nothing under the final name, and a file that
# was there before stays as it was.
small=$work/small
mkdir "$small"
if mount -t tmpfs -o size=64k tmpfs "$small" 2>/dev/null; then
  mounted=$small
  echo "the old curves" >"$small/old.csv"
  dd if=/dev/zero of="$small/filler" bs=1k 2>/dev/null
  while IFS='|' read -r name ext template; do
    folder=$small/case
    mkdir "$folder"
    run_case "$folder" "$name on a full file system" "$ext" "$template" "No space left on device"
    [ -n "$ext" ] && [ -e "$folder/out.$ext" ] && fail "$name: a file is left on a full file system"
    rm -rf "$folder"
  done < <(outputs)
  "$cli" "${compare[@]}" --curves "$small/old.csv" >/dev/null 2>"$work/err"
  [ $? = 1 ] && [ "$(cat "$small/old.csv")" = "the old curves" ] ||
    fail "a file replaced on a full file system: $(head -c 100 "$small/old.csv")"
  umount "$small" && mounted=
else
  echo "skipped: a full file system (cannot mount a small tmpfs here)"
fi

# An interrupt in the middle of a long comparison, once the samples are being written: the
# signal's own status, and neither the samples, nor the curves, nor a temporary file left.
for signal in INT:130 TERM:143 HUP:129 QUIT:131; do
  name=${signal%%:*} expected=${signal##*:}
  folder=$work/interrupted
  mkdir "$folder"
  # A background job of a script starts with SIGINT ignored; the user's Ctrl+C is not.
  env --default-signal=INT,QUIT "$cli" compare "$work/colony.csv" --G 0.05 --runs 99999 --seed 1 \
    --samples "$folder/S.csv" --curves "$folder/C.csv" >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 600); do
    [ -n "$(find "$folder" -name 'S.csv*.part' -size +1k)" ] && break
    sleep 0.1
  done
  kill -"$name" "$pid"
  wait "$pid"
  status=$?
  [ "$status" = "$expected" ] || fail "SIG$name: exit $status, expected $expected"
  [ -z "$(ls "$folder")" ] || fail "SIG$name left files: $(ls "$folder")"
  rm -rf "$folder"
done

# Outputs that would overwrite one another, the colony or the report: refused before any work,
# exit status 2, one line naming both, nothing written.
collide=$work/collide
mkdir "$collide"
cp "$work/colony.csv" "$collide/colony.csv"
cd "$collide" || exit 1
ln -s /dev/stdout out.png
while IFS='|' read -r redirect words expected; do
  rm -f x.csv s.png same.txt
  read -ra args <<<"$words"
  if [ "$redirect" = stdin ]; then
    "$cli" "${args[@]}" <colony.csv >/dev/null 2>"$work/err"
  elif [ "$redirect" = same ]; then
    "$cli" "${args[@]}" >same.txt 2>"$work/err"
  else
    "$cli" "${args[@]}" >/dev/null 2>"$work/err"
  fi
  status=$?
  [ "$status" = 2 ] && grep -qF -- "$expected" "$work/err" ||
    fail "$words: exit $status, $(head -c 300 "$work/err")"
  [ "$(cat colony.csv)" = "$(cat "$work/colony.csv")" ] || fail "$words: the colony was changed"
  [ -e x.csv ] || [ -e s.png ] && fail "$words: an output was written"
  [ -n "$(find . -name '*.part')" ] && fail "$words: a temporary file is left"
done <<'CASES'
none|compare colony.csv --G 0.05 --runs 19 --curves x.csv --fit-csv x.csv|--curves x.csv and --fit-csv x.csv name one file
none|compare colony.csv --G 0.05 --runs 19 --curves s.png --plot s.png --samples s.png|--samples s.png and --curves s.png name one file
none|compare colony.csv --G 0.05 --runs 19 --curves ./x.csv --fit-csv x.csv|--curves ./x.csv and --fit-csv x.csv name one file
none|compare colony.csv --G 0.05 --runs 19 --samples colony.csv|colony.csv: is the colony file
stdin|compare - --G 0.05 --runs 19 --samples colony.csv|colony.csv: is the colony read from standard input
same|compare colony.csv --G 0.05 --runs 19 --curves same.txt|--curves same.txt: is the file standard output goes to
none|compare colony.csv --G 0.05 --runs 19 --plot -|--plot: '-' ends neither in .png nor in .svg
none|compare colony.csv --G 0.05 --runs 19 --plot out.png|--plot out.png: standard output carries the report
CASES
# Standard output named as an output: the report first, then the fit's table, then the curves,
# each whole.
for name in /dev/stdout /dev/fd/1 /proc/self/fd/1 -; do
  "$cli" compare colony.csv --G 0.05 --runs 19 --seed 1 --fit-csv "$name" --curves "$name" \
    >both.txt 2>"$work/err" || fail "--curves $name: exit $?"
  "$cli" compare colony.csv --G 0.05 --runs 19 --seed 1 --fit-csv fit.csv --curves curves.csv \
    >report.txt 2>/dev/null
  cat report.txt fit.csv curves.csv | cmp -s - both.txt ||
    fail "--fit-csv $name --curves $name: not the report, the fit and the curves in turn"
  [ -e - ] && fail "--curves $name: a file named -"
done
"$cli" compare colony.csv --G 0.05 --runs 19 --seed 1 --samples - >samples.txt 2>/dev/null
"$cli" compare colony.csv --G 0.05 --runs 19 --seed 1 --samples samples.csv >report.txt 2>/dev/null
cat samples.csv report.txt | cmp -s - samples.txt || fail "--samples -: not the samples, then the report"
"$cli" compare colony.csv --G 0.05 --runs 19 --seed 1 --curves /dev/null --fit-csv /dev/null \
  >/dev/null 2>"$work/err" || fail "two outputs to /dev/null: exit $?, $(cat "$work/err")"
cd "$work" || exit 1

# An interrupt once the fit's table and the curves are written out but while the plot is drawn:
# they take their names only with the plot, so none of them is left.
for signal in INT:130 QUIT:131; do
  name=${signal%%:*} expected=${signal##*:}
  folder=$work/late
  mkdir "$folder"
  env --default-signal=INT,QUIT env -u DISPLAY "$cli" compare "$work/colony.csv" --G 0.02:0.2:40 \
    --runs 199 --seed 1 --fit-csv "$folder/F.csv" --curves "$folder/C.csv" \
    --plot "$folder/P.png" >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 3000); do
    [ -n "$(find "$folder" -name 'F.csv*.part' -size +0)" ] && break
    [ -e "$folder/F.csv" ] && break  # named on its own, before the plot
    sleep 0.01
  done
  kill -"$name" "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  if [ "$status" = 0 ]; then
    echo "skipped: SIG$name came after the run had finished"
  else
    [ "$status" = "$expected" ] || fail "SIG$name while the plot is drawn: exit $status"
    [ -z "$(ls "$folder")" ] || fail "SIG$name while the plot is drawn left files: $(ls "$folder")"
  fi
  rm -rf "$folder"
done

[ "$failures" = 0 ] && echo "every output is complete or absent under faults"
exit "$failures"
