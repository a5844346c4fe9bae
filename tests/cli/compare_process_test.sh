#!/usr/bin/env bash
# Runs `nestsampler-cli compare` as a user would: the simulations are the batch tool's runs, the
# output does not depend on --jobs, and bad input gives one line naming the place, nothing on
# stdout and exit 2.
#   compare_process_test.sh CLI COLONY_FOLDER SOURCE_FOLDER
set -u
cli=$1 colonies=$2 source=$3
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# With the model's radii, simulation k is run k of the batch tool: the samples written by compare
# are the batch tool's CSV byte for byte, with the model given and with M and sigma2 taken from the
# radii (the report gives them in shortest round-trip text, which the batch tool then reads).
"$cli" compare "$colonies/radii_semicolon.csv" --G 0.05 --runs 40 --seed 45296789 --radii model \
  --samples "$work/samples.csv" >"$work/report.txt" 2>"$work/err" || fail "compare with radii: exit $?"
M=$(sed -n 's/^  M  *\([^ ]*\)  *mean of the colony.s 10 radii$/\1/p' "$work/report.txt")
S=$(sed -n 's/^  sigma2  *\([^ ]*\)  *unbiased variance of the colony.s 10 radii$/\1/p' "$work/report.txt")
[ -n "$M" ] && [ -n "$S" ] || fail "M and sigma2 from the radii are not reported with their source"
[ "$M" = 2 ] && [ "$S" = 0.06666666666666665 ] || fail "M and sigma2 from the radii are $M and $S"
# The samples are the runs that placed every nest, each under its run number of the batch tool.
last=$(tail -n 1 "$work/samples.csv" | cut -d, -f1)
"$cli" --seed 45296789 --M "$M" --sigma2 "$S" --N 10 --G 0.05 --runs "$last" >"$work/batch.csv"
awk -F, 'NR == FNR { if (FNR > 1) kept[$1] = 1; next } FNR == 1 || ($1 in kept)' \
  "$work/samples.csv" "$work/batch.csv" >"$work/batch_placed.csv"
cmp -s "$work/samples.csv" "$work/batch_placed.csv" ||
  fail "samples differ from the batch tool's runs (radii)"
[ "$(cut -d, -f1 "$work/samples.csv" | tail -n +2 | sort -un | wc -l)" = 40 ] ||
  fail "samples: not the 40 runs asked for"
[ "$last" -gt 40 ] || fail "samples: no run of the batch tool was set aside at G 0.05"

# By default a colony's simulations take its own radii, each run in an order of its own: every
# run's radii are the colony's 10, and the runs are not all in the colony's order.
"$cli" compare "$colonies/radii_semicolon.csv" --G 0.05 --runs 40 --seed 45296789 \
  --samples "$work/own.csv" >"$work/report.txt" 2>"$work/err" || fail "compare, own radii: exit $?"
grep -q '^  radii  *colony  *the colony.s own, in a random order per simulation$' "$work/report.txt" ||
  fail "the report does not say the simulations take the colony's radii"
colony_radii=$(tail -n +2 "$colonies/radii_semicolon.csv" | cut -d';' -f3 | tr ',' . | sort -g | paste -sd' ')
orders=$(tail -n +2 "$work/own.csv" | awk -F, -v want="$colony_radii" '
  { r[$1] = r[$1] " " $5 }
  END {
    for (run in r) {
      n = split(substr(r[run], 2), v, " ")
      sorted = ""
      cmd = "printf \"%s\\n\" " substr(r[run], 2) " | sort -g | paste -sd\" \""
      cmd | getline sorted; close(cmd)
      if (sorted != want) { print "run " run ": " sorted; bad = 1 }
      orders[r[run]] = 1
    }
    count = 0; for (o in orders) count++
    if (!bad) print count
  }')
[ "$orders" -gt 20 ] 2>/dev/null || fail "the runs' radii are not the colony's in their own orders: $orders"

"$cli" compare "$colonies/window_copy.txt" --G 0.3 --M 1.5 --sigma2 0.25 --runs 30 --seed 7 \
  --samples "$work/samples.csv" >/dev/null 2>"$work/err" || fail "compare of the copy: exit $?"
"$cli" --seed 7 --M 1.5 --sigma2 0.25 --N 6 --G 0.3 --runs 30 >"$work/batch.csv"
cmp -s "$work/samples.csv" "$work/batch.csv" || fail "samples differ from the batch tool's runs (options)"

# The same output for every --jobs: report, CSV, curves and samples, for a scan of G.
for jobs in 1 2 3; do
  "$cli" compare "$colonies/radii_semicolon.csv" --G 0.02,0.5 --runs 199 --seed 12 --jobs $jobs \
    --curves "$work/curves$jobs.csv" >"$work/text$jobs.txt" 2>"$work/err" || fail "text, jobs $jobs"
  "$cli" compare "$colonies/radii_semicolon.csv" --G 0.05 --runs 199 --seed 12 --jobs $jobs \
    --format csv --samples "$work/samples$jobs.csv" >"$work/csv$jobs.csv" 2>"$work/err" ||
    fail "csv, jobs $jobs"
done
for jobs in 2 3; do
  for kind in text:txt curves:csv csv:csv samples:csv; do
    name=${kind%%:*} ext=${kind##*:}
    cmp -s "$work/${name}1.$ext" "$work/${name}$jobs.$ext" || fail "$name differs with --jobs $jobs"
  done
done

# A scan is common random numbers: each G's rows are those of a comparison of that G alone.
"$cli" compare "$colonies/radii_semicolon.csv" --G 0.02,0.5 --runs 199 --seed 12 --format csv \
  >"$work/scan.csv" 2>/dev/null
"$cli" compare "$colonies/radii_semicolon.csv" --G 0.5 --runs 199 --seed 12 --format csv \
  >"$work/single.csv" 2>/dev/null
grep '^0.5,' "$work/scan.csv" | cmp -s - <(grep '^0.5,' "$work/single.csv") ||
  fail "the second G of a scan differs from the same G alone"
[ "$(grep -c '^0.02,' "$work/scan.csv")" = 16 ] || fail "the first G of the scan is missing"

# The CSV report's shape: the header, the global deviation and extreme rank tests first, two rows per scalar
# statistic and per function, and the nests that found no place.
if [ "$(head -1 "$work/csv1.csv")" != "G,statistic,test,observed,sim_mean,sim_lo,sim_hi,p_value,p_lo,p_hi" ]; then
  fail "CSV header"
fi
rows=$(tail -n +2 "$work/csv1.csv" | cut -d, -f1-3 | tr '\n' ' ')
expected="0.05,G_and_L,deviation 0.05,G_and_L,erl 0.05,G,erl 0.05,L,erl 0.05,mean_nn,less 0.05,mean_nn,greater 0.05,clark_evans,less 0.05,clark_evans,greater \
0.05,mean_nn_gap,less 0.05,mean_nn_gap,greater 0.05,G,mad 0.05,G,dclf 0.05,L,mad 0.05,L,dclf \
0.05,unplaced_nests,count 0.05,simulations,count "
[ "$rows" = "$expected" ] || fail "CSV rows: $rows"
[ "$(wc -l <"$work/curves1.csv")" = $((1 + 2 * 2 * 513)) ] || fail "curves: one row per distance"
grep -q '^Summary across G' "$work/text1.txt" || fail "no summary for a scan"

# With --decimal-comma every CSV output is the same table with semicolons and decimal commas.
"$cli" compare "$colonies/radii_semicolon.csv" --G 0.05 --runs 199 --seed 12 --format csv \
  --decimal-comma --samples "$work/samples_ru.csv" --curves "$work/curves_ru.csv" \
  >"$work/csv_ru.csv" 2>/dev/null || fail "--decimal-comma: exit $?"
"$cli" compare "$colonies/radii_semicolon.csv" --G 0.05 --runs 199 --seed 12 \
  --curves "$work/curves_pt.csv" >/dev/null 2>&1
for pair in csv_ru:csv1 samples_ru:samples1 curves_ru:curves_pt; do
  ru=${pair%%:*} pt=${pair##*:}
  tr ',.' ';,' <"$work/$pt.csv" | cmp -s - "$work/$ru.csv" || fail "--decimal-comma: $ru"
done

# Nests that found no place: a note in the text report when the model puts nests at the centre
# for want of room and those runs are set aside, naming a scanned G at which every nest found a
# place; a G at which too few runs place every nest is out of the model's reach, not stopped.
"$cli" compare "$colonies/radii_semicolon.csv" --G 0.005,0.05,5 --runs 99 --seed 3 \
  >"$work/unplaced.txt" 2>/dev/null || fail "unplaced: exit $?"
tr '\n' ' ' <"$work/unplaced.txt" | tr -s ' ' >"$work/unplaced_flat.txt"
grep -q 'note: in [0-9.]*% of the model colonies made at this G some nests found no free place' \
  "$work/unplaced_flat.txt" || fail "no note on the runs set aside"
grep -q 'gives them room (at G = 5 every nest found a place)' "$work/unplaced_flat.txt" ||
  fail "the note names no roomy G"
grep -q 'note: none of the [0-9]* model colonies made at this G placed every nest' \
  "$work/unplaced_flat.txt" || fail "the G out of reach is not said"
grep -q "^  0.005  out of the model's reach: 0 of [0-9]* model colonies like the colony" \
  "$work/unplaced.txt" || fail "the summary does not say the G is out of reach"
! grep -q 'comparison stopped' "$work/unplaced.txt" || fail "a G out of reach reads as stopped"
[ "$(grep -c 'note: in ' "$work/unplaced.txt")" = 1 ] || fail "a note at a G with room"

# The colony from stdin gives the same report as from its file.
"$cli" compare - --G 0.05 --runs 199 --seed 12 --format csv <"$colonies/radii_semicolon.csv" \
  >"$work/stdin.csv" 2>/dev/null || fail "stdin: exit $?"
cmp -s "$work/stdin.csv" "$work/csv1.csv" || fail "stdin differs from the file"

# The same bytes whatever the C library's locale (a decimal comma in ru_RU).
if locale -a 2>/dev/null | grep -qi '^ru_RU.utf8$'; then
  LC_ALL=ru_RU.UTF-8 "$cli" compare "$colonies/radii_semicolon.csv" --G 0.05 --runs 199 --seed 12 \
    --format csv >"$work/ru.csv" 2>/dev/null
  cmp -s "$work/ru.csv" "$work/csv1.csv" || fail "the CSV report differs under ru_RU.UTF-8"
  LC_ALL=ru_RU.UTF-8 "$cli" compare "$colonies/radii_semicolon.csv" --G 0.02,0.5 --runs 199 \
    --seed 12 >"$work/ru.txt" 2>/dev/null
  cmp -s "$work/ru.txt" "$work/text1.txt" || fail "the text report differs under ru_RU.UTF-8"
fi

# Without a seed the clock's seed is written to stderr and reproduces the result.
"$cli" compare "$colonies/window_copy.txt" --G 0.3 --M 1.5 --sigma2 0.25 --runs 20 --format csv \
  >"$work/clock.csv" 2>"$work/err"
seed=$(sed -n 's/^seed: \([0-9]*\)$/\1/p' "$work/err")
if [ -z "$seed" ]; then
  fail "no seed on stderr"
else
  "$cli" compare "$colonies/window_copy.txt" --G 0.3 --M 1.5 --sigma2 0.25 --runs 20 --format csv \
    --seed "$seed" | cmp -s - "$work/clock.csv" || fail "the reported seed does not reproduce"
fi

# A refused model run stops that G: a line on stderr and exit 1; other values of G are reported.
"$cli" compare "$colonies/window_copy.txt" --G 0.3,1e30 --M 1.5 --sigma2 0.25 --runs 20 --seed 1 \
  --format csv >"$work/out" 2>"$work/err"
[ $? = 1 ] || fail "refused run: exit status"
grep -q 'G 1e+30: run 1 refused' "$work/err" || { fail "refused run: stderr"; cat "$work/err"; }
grep -q '^0.3,mean_nn,less' "$work/out" || fail "refused run: the other G is not reported"

# No progress bar when stderr is not a terminal.
"$cli" compare "$colonies/window_copy.txt" --G 0.3 --M 1.5 --sigma2 0.25 --runs 20 --seed 1 \
  >/dev/null 2>"$work/err"
[ -s "$work/err" ] && fail "stderr not empty without a terminal: $(cat "$work/err")"

# Qt is loaded for the plot only, from the batch tool's Qt module.
if LD_DEBUG=libs "$cli" compare "$colonies/radii_semicolon.csv" --G 0.05 --runs 19 --seed 1 \
  2>&1 >/dev/null | grep -qi 'libQt'; then
  fail "compare loads Qt without a plot"
fi
if ! LD_DEBUG=libs env -u DISPLAY "$cli" compare "$colonies/radii_semicolon.csv" --G 0.05 \
  --runs 19 --seed 1 --plot "$work/module.png" 2>&1 >/dev/null | grep -q 'nestsampler-cli-qt'; then
  fail "the plot does not come from the Qt module"
fi

# The plot without a display, as PNG or SVG by the file name; an unwritable one is found before
# the simulations (exit 2).
for ext in png svg; do
  env -u DISPLAY "$cli" compare "$colonies/radii_semicolon.csv" --G 0.05 --runs 20 --seed 1 \
    --plot "$work/plot.$ext" >/dev/null 2>"$work/err" || fail "plot .$ext: exit $?"
  [ -s "$work/err" ] && fail "plot .$ext wrote to stderr: $(cat "$work/err")"
done
[ "$(od -An -c -j1 -N3 "$work/plot.png" | tr -d ' ')" = PNG ] || fail "the .png plot is not a PNG"
grep -q '<svg' "$work/plot.svg" || fail "the .svg plot is not SVG"
"$cli" compare "$colonies/radii_semicolon.csv" --G 0.05 --runs 20 --seed 1 \
  --plot /nonexistent-folder/p.png >"$work/out" 2>"$work/err"
[ $? = 2 ] && grep -q '^nestsampler-cli: /nonexistent-folder/p.png: cannot write the file: the folder /nonexistent-folder cannot be found$' "$work/err" ||
  { fail "unwritable plot not reported"; cat "$work/err"; }
[ -s "$work/out" ] && fail "a report despite an unwritable plot"

# --xlsx: a workbook with the CSV's table on the sheet "comparison" and, with several values of G,
# the fit's on "fit", numbers as numbers; a folder that does not exist is said before any run.
"$cli" compare "$colonies/radii_semicolon.csv" --G 0.05,0.1 --runs 20 --seed 1 \
  --xlsx "$work/tables.xlsx" --fit-csv "$work/fit.csv" --format csv >"$work/table.csv" \
  2>"$work/err" || fail "--xlsx: exit $?"
unzip -p "$work/tables.xlsx" xl/workbook.xml >"$work/book.xml" 2>/dev/null ||
  fail "--xlsx: not a workbook"
grep -q '<sheet name="comparison"' "$work/book.xml" && grep -q '<sheet name="fit"' "$work/book.xml" ||
  fail "--xlsx: not the sheets comparison and fit: $(cat "$work/book.xml")"
unzip -p "$work/tables.xlsx" xl/sharedStrings.xml | grep -q '<t>p_value</t>.*<t>deviation</t>' ||
  fail "--xlsx: the CSV's columns and names are not there"
# The first row's p-value, a number in the cell, as the CSV has it to the 16 significant digits
# the workbook library writes.
p_csv=$(LC_ALL=C printf '%.16G' "$(sed -n 2p "$work/table.csv" | cut -d, -f8)")
unzip -p "$work/tables.xlsx" xl/worksheets/sheet1.xml | grep -q "<c r=\"H2\"><v>$p_csv</v></c>" ||
  fail "--xlsx: H2 is not the number $p_csv"
[ "$(unzip -p "$work/tables.xlsx" xl/worksheets/sheet2.xml | grep -o '<row ' | wc -l)" = \
  "$(wc -l <"$work/fit.csv")" ] || fail "--xlsx: the fit sheet has not the fit CSV's rows"
"$cli" compare "$colonies/radii_semicolon.csv" --G 0.05 --runs 20 --seed 1 \
  --xlsx /nonexistent-folder/t.xlsx >"$work/out" 2>"$work/err"
[ $? = 2 ] && grep -q '^nestsampler-cli: /nonexistent-folder/t.xlsx: cannot write the file' "$work/err" ||
  { fail "unwritable workbook not reported"; cat "$work/err"; }

# expect_bad DESCRIPTION STDERR_PATTERN -- ARGS...: exit 2, nothing on stdout, one line on stderr
# (two or more for argument errors, which end with the usage).
expect_bad() {
  local what=$1 pattern=$2
  shift 3
  "$cli" compare "$@" >"$work/out" 2>"$work/err" </dev/null
  local got=$?
  [ "$got" = 2 ] || { fail "$what: exit $got"; return; }
  [ -s "$work/out" ] && fail "$what: stdout not empty"
  grep -q -- "$pattern" "$work/err" || { fail "$what: stderr is"; cat "$work/err"; }
}
printf 'x,y\n0,0\n1,nan\n' >"$work/nan.csv"
printf '0 0\n' >"$work/one.txt"
printf '' >"$work/empty.txt"
printf 'x;y;r\n0;0;1\n1;1;-1\n' >"$work/negative.csv"
printf '0 0\n1 1\n' >"$work/bare.txt"
printf '0 0\n0 0\n' >"$work/stacked.txt"
expect_bad "NaN" "^nestsampler-cli: $work/nan.csv:3:3: y is 'nan', not a finite number\$" -- \
  "$work/nan.csv" --G 1 --M 1 --sigma2 0
expect_bad "one nest" "one.txt:2:1: the colony has 1 nest" -- "$work/one.txt" --G 1 --M 1 --sigma2 0
expect_bad "empty file" "empty.txt:1:1: the file is empty" -- "$work/empty.txt" --G 1 --M 1 --sigma2 0
expect_bad "negative radius" "negative.csv:3:5: r: '-1' is a negative radius" -- "$work/negative.csv" --G 1
expect_bad "missing file" "no-such-file: cannot read the file: No such file or directory" -- "$work/no-such-file" --G 1
expect_bad "folder" ": cannot read the file: Is a directory" -- "$work" --G 1
expect_bad "no radii, no M" "bare.txt: the colony has no radii: give --M" -- "$work/bare.txt" --G 1
expect_bad "stacked, no rmax" "give --rmax" -- "$work/stacked.txt" --G 1 --M 1 --sigma2 0
expect_bad "no G" "--G is required" -- "$work/bare.txt" --M 1 --sigma2 0
expect_bad "bad G" "--G: 'x' is not a decimal number" -- "$work/bare.txt" --G 1,x --M 1 --sigma2 0
expect_bad "G with a decimal comma" "--G: '0,05' looks like a number with a decimal comma" -- \
  "$work/bare.txt" --G 0,05 --M 1 --sigma2 0
expect_bad "G of 0" "--G: 0 is out of range" -- "$work/bare.txt" --G 0 --M 1 --sigma2 0
expect_bad "level 1" "--level: 1 is out of range" -- "$work/bare.txt" --G 1 --M 1 --sigma2 0 --level 1
expect_bad "plot type" "--plot: 'p.jpg'" -- "$work/bare.txt" --G 1 --M 1 --sigma2 0 --plot p.jpg
expect_bad "samples of a scan" "only with a single value" -- "$work/bare.txt" --G 1.0,2 --M 1 \
  --sigma2 0 --samples s.csv
expect_bad "unwritable curves" "cannot write the file" -- "$work/bare.txt" --G 1 --M 1 --sigma2 0 \
  --curves /nonexistent-folder/c.csv
# Before the colony is read: a colony the reader refuses is not what the unwritable output meets.
expect_bad "unwritable curves before a bad colony" \
  "^nestsampler-cli: /nonexistent-folder/c.csv: cannot write the file: the folder /nonexistent-folder cannot be found$" \
  -- "$work/nan.csv" --G 1 --M 1 --sigma2 0 --curves /nonexistent-folder/c.csv
cp "$work/bare.txt" "$work/keep.txt"
expect_bad "curves over the colony" "keep.txt: is the colony file" -- "$work/keep.txt" --G 1 --M 1 \
  --sigma2 0 --curves "$work/../$(basename "$work")/keep.txt"
cmp -s "$work/bare.txt" "$work/keep.txt" || fail "the colony file was overwritten"
expect_bad "unexpected arguments in their order" \
  "^nestsampler-cli compare: unexpected arguments 'c' and 'b' after the colony '$work/bare.txt'" -- \
  "$work/bare.txt" c b --G 1 --M 1 --sigma2 0
expect_bad "a repeated option" "^nestsampler-cli compare: --M is given twice ('1' and '2'); give it once$" -- \
  "$work/bare.txt" --G 1 --M 1 --M=2 --sigma2 0
expect_bad "a colony named like an option" "unknown option '-bare.txt' (a file whose name begins with '-' goes after --)" -- \
  -bare.txt --G 1 --M 1 --sigma2 0
cp "$work/bare.txt" "$work/-bare.txt"
(cd "$work" && "$cli" compare --G 1 --M 1 --sigma2 0 --runs 19 --seed 1 -- -bare.txt) \
  >"$work/out" 2>"$work/err" && grep -q '^Colony: -bare.txt (rows of numbers)' "$work/out" ||
  { fail "a colony after --"; cat "$work/err"; }
expect_bad "run of bare rows" "bare.txt:1:1: --run 2: only a table" -- "$work/bare.txt" --G 1 --M 1 \
  --sigma2 0 --run 2
for file in nan.csv one.txt empty.txt negative.csv; do
  "$cli" compare "$work/$file" --G 1 --M 1 --sigma2 0 2>"$work/err" >/dev/null
  [ "$(wc -l <"$work/err")" = 1 ] || fail "$file: not one line on stderr"
done

# The batch tool's own CSV is a colony as the model wrote it, negative radii included; the same
# rows under another header keep being refused.
"$cli" --seed 2 --M 1 --sigma2 1 --N 10 --G 1 >"$work/model.csv" 2>/dev/null
grep -q ',-[0-9.e]*$' "$work/model.csv" || fail "the model's sample has no negative radius to read"
"$cli" compare "$work/model.csv" --G 1 --runs 19 --seed 1 >"$work/out" 2>"$work/err" ||
  { fail "the batch tool's CSV: exit $?"; cat "$work/err"; }
grep -q "^Colony: $work/model.csv (the batch tool's samples, run 1)" "$work/out" ||
  fail "the batch tool's CSV is not named as such"
sed '1s/.*/run,nest,x,y,radius/' "$work/model.csv" >"$work/renamed.csv"
expect_bad "negative radius outside the batch tool's CSV" "is a negative radius" -- \
  "$work/renamed.csv" --G 1

# Two nests at one place: a warning with their lines, and the comparison runs.
printf 'x;y;r\n0;0;1\n3;4;1\n0;0;2\n5;5;1\n3;4;1\n' >"$work/dup.csv"
"$cli" compare "$work/dup.csv" --G 0.5 --runs 19 --seed 1 >"$work/out" 2>"$work/err" ||
  fail "duplicates: exit $?"
grep -q '^  warning: 4 nests share 2 places exactly (lines 2, 4 at (0, 0); lines 3, 6 at (3, 4))' \
  "$work/out" || { fail "no warning on duplicate nests"; cat "$work/out"; }
# Many rows at one place: a few of their lines, and how many more.
{ echo 'x;y'; for _ in $(seq 20000); do echo '1;2'; done; echo '3;4'; } >"$work/many.csv"
"$cli" compare "$work/many.csv" --G 0.5 --M 0.1 --sigma2 0 --runs 19 --seed 1 >"$work/out" \
  2>"$work/err" || fail "many duplicates: exit $?"
grep -q '^  warning: 20000 nests share 1 place exactly (lines 2, 3, 4, 5, 6 and 19995 more at' \
  "$work/out" && [ "$(wc -c <"$work/out")" -lt 20000 ] ||
  { fail "many duplicates: the warning names every line"; head -c 600 "$work/out"; }

# A grid of G and its fit: a fit section in the report, and the fit's CSV with one row per G whose
# numbers are those of that G compared alone, from the same seed.
"$cli" compare "$colonies/radii_semicolon.csv" --G 0.02:0.2:4 --runs 99 --seed 12 \
  --fit clark-evans --fit-csv "$work/fit.csv" >"$work/fit.txt" 2>"$work/err" || fail "fit: exit $?"
grep -q '^Fit of G: Clark-Evans index, two-sided at level 0.95' "$work/fit.txt" ||
  fail "no fit section"
grep -q '^  passes    the values given: 4 values from 0.02 to 0.2$' "$work/fit.txt" ||
  fail "the fit names no passes"
grep -q '^  best G    ' "$work/fit.txt" || fail "the fit names no best G"
header=G,p_value,contrast,unplaced_share,accepted,simulations,p_lo,p_hi,p_deviation,p_erl,p_G_erl,p_L_erl,p_L_dclf,p_L_mad,p_G_dclf,p_G_mad,p_clark_evans,p_mean_nn
[ "$(head -1 "$work/fit.csv")" = "$header" ] || fail "fit CSV header: $(head -1 "$work/fit.csv")"
rows=$(tail -n +2 "$work/fit.csv" | cut -d, -f1 | tr '\n' ' ')
[ "$rows" = "0.02 0.0431 0.0928 0.2 " ] || fail "fit CSV rows: $rows"
for g in 0.0431 0.2; do
  "$cli" compare "$colonies/radii_semicolon.csv" --G $g --runs 99 --seed 12 --fit clark-evans \
    --fit-csv "$work/single.csv" >/dev/null 2>&1 || fail "fit of G $g alone: exit $?"
  [ "$(grep "^$g," "$work/fit.csv")" = "$(tail -n 1 "$work/single.csv")" ] ||
    fail "the fit's row of G $g differs from G $g alone"
done
"$cli" compare "$colonies/radii_semicolon.csv" --G 0.02:0.2:4 --runs 99 --seed 12 \
  --fit clark-evans --fit-csv "$work/fit_ru.csv" --decimal-comma >/dev/null 2>&1
tr ',.' ';,' <"$work/fit.csv" | cmp -s - "$work/fit_ru.csv" || fail "--decimal-comma: the fit's CSV"

# --G auto: a coarse pass under the model's limit, then a fine one; a row of the fine pass is
# that G alone. The plot shows the fit for the test asked for, and the rows of a few values only.
"$cli" compare "$colonies/radii_semicolon.csv" --G auto --runs 49 --seed 5 --fit clark-evans \
  --fit-csv "$work/auto.csv" --plot "$work/auto.svg" >"$work/auto.txt" 2>"$work/err" ||
  fail "--G auto: exit $?"
grep -q '>Fit of G: Clark-Evans index, two-sided at level 0.95 ' "$work/auto.svg" ||
  fail "--G auto: the plot has no fit for the test asked for"
rows=$(grep -c '>G = [0-9.e+-]*: 49 simulations[^(<]*(' "$work/auto.svg")
[ "$rows" -ge 1 ] && [ "$rows" -le 4 ] && grep -q "below for $rows of the " "$work/auto.svg" ||
  fail "--G auto: the plot draws $rows rows without saying which"
grep -q '^  passes    coarse: 25 values from ' "$work/auto.txt" || fail "--G auto: no coarse pass"
added=$(sed -n 's/^            fine: 19 values from .* (\([0-9]*\) new)$/\1/p' "$work/auto.txt")
[ -n "$added" ] || fail "--G auto: no fine pass"
[ "${added:-0}" -gt 0 ] && [ "$(($(wc -l <"$work/auto.csv") - 1))" = "$((25 + added))" ] ||
  fail "--G auto: rows"
fine=$(sed -n 's/^            fine: 19 values from \([^ ]*\) to .*/\1/p' "$work/auto.txt")
g=$(awk -F, -v from="$fine" '$1 == from { getline; print $1; exit }' "$work/auto.csv")
"$cli" compare "$colonies/radii_semicolon.csv" --G "$g" --runs 49 --seed 5 --fit clark-evans \
  --fit-csv "$work/single.csv" >/dev/null 2>&1 || fail "--G auto: G $g alone: exit $?"
[ -n "$g" ] && [ "$(grep "^$g," "$work/auto.csv")" = "$(tail -n 1 "$work/single.csv")" ] ||
  fail "--G auto: the row of G $g differs from G $g alone"

# --methods ends the report with a paragraph for a paper: the model, the test and the verdict.
"$cli" compare "$colonies/radii_semicolon.csv" --G 0.05 --runs 19 --seed 1 --methods \
  >"$work/methods.txt" 2>/dev/null || fail "--methods: exit $?"
sed -n '/^Methods$/,$p' "$work/methods.txt" | tr '\n' ' ' | tr -s ' ' >"$work/paragraph.txt"
for phrase in "null model of nestsampler " "19 simulations (seed 1)" "extreme rank length" \
  "Myllymaki et al. 2017" "At G = 0.05 the test gave p = "; do
  grep -qF "$phrase" "$work/paragraph.txt" || fail "--methods: no '$phrase'"
done
expect_bad "--methods with CSV" "--methods: only with the text report" -- \
  "$colonies/radii_semicolon.csv" --G 0.05 --methods --format csv

# The plot's format is its name's suffix in any case.
for name in upper.SVG lower.svg upper.PNG; do
  env -u DISPLAY "$cli" compare "$colonies/radii_semicolon.csv" --G 0.05 --runs 19 --seed 1 \
    --plot "$work/$name" >/dev/null 2>"$work/err" || fail "--plot $name: exit $?"
  case $name in
    *.SVG | *.svg) head -c 200 "$work/$name" | grep -q '<svg\|<?xml' || fail "--plot $name is no SVG" ;;
    *) [ "$(head -c 4 "$work/$name" | tail -c 3)" = PNG ] || fail "--plot $name is no PNG" ;;
  esac
done

# A screened scan: values far from the level are decided with their first 99 simulations, the
# others with all 199; each row is the comparison of that G alone with as many simulations.
"$cli" compare "$colonies/radii_semicolon.csv" --G auto --runs 199 --seed 5 \
  --fit-csv "$work/screened.csv" >/dev/null 2>&1 || fail "screened scan: exit $?"
for sims in 99 199; do
  g=$(awk -F, -v sims="$sims" 'NR > 1 && $6 == sims { print $1; exit }' "$work/screened.csv")
  [ -n "$g" ] || { fail "screened scan: no G decided with $sims simulations"; continue; }
  "$cli" compare "$colonies/radii_semicolon.csv" --G "$g" --runs "$sims" --seed 5 \
    --fit-csv "$work/single.csv" >/dev/null 2>&1 || fail "screened scan: G $g alone: exit $?"
  [ "$(grep "^$g," "$work/screened.csv")" = "$(tail -n 1 "$work/single.csv")" ] ||
    fail "screened scan: the row of G $g differs from G $g alone with $sims simulations"
done

expect_bad "G grid backwards" "^nestsampler-cli compare: --G: 0.2:0.02:4: B is below A" -- \
  "$work/bare.txt" --G 0.2:0.02:4 --M 1 --sigma2 0
expect_bad "unknown fit test" "--fit: 'L-DCLF' is none of" -- "$work/bare.txt" --G 1.0,2 --M 1 \
  --sigma2 0 --fit L-DCLF
expect_bad "unwritable fit CSV" "f.csv: cannot write the file" -- "$work/bare.txt" --G 1.0,2 --M 1 \
  --sigma2 0 --fit-csv /nonexistent-folder/f.csv

# A colony mapped in millimetres with radii in metres is far larger than anything the model makes:
# the text report warns, and so does a CSV report, on stderr, where its rows have no place for it.
awk -F';' 'NR == 1 { print; next } { gsub(",", "."); $1 *= 1000; $2 *= 1000; print }' \
  OFS=';' "$colonies/radii_semicolon.csv" >"$work/millimetres.csv"
"$cli" compare "$work/millimetres.csv" --G 0.05 --runs 19 --seed 3 >"$work/mm.txt" 2>"$work/err" ||
  fail "millimetres: exit $?"
grep -q '^  warning: the colony.s convex hull area' "$work/mm.txt" ||
  fail "millimetres: the text report does not warn of the scale"
"$cli" compare "$work/millimetres.csv" --G 0.05 --runs 19 --seed 3 --format csv >"$work/mm.csv" \
  2>"$work/err" || fail "millimetres, CSV: exit $?"
grep -q '^nestsampler-cli: warning: .*differ in scale' "$work/err" ||
  fail "millimetres, CSV: no warning on stderr"
! grep -q 'warning' "$work/mm.csv" || fail "millimetres, CSV: a warning among the rows"

# The fit's ends say where the data set no bound: at the ends of the values given, and at the
# largest G the model can simulate; a regular grid the model cannot make gets "no G fits" (with 99
# simulations: with 19 the colony's being the most extreme of them is a rejection that another
# seed may well reverse, and is said to be undecided).
"$cli" --seed 1 --M 1 --sigma2 0.01 --N 30 --G 0.8 --runs 1 >"$work/model30.csv"
"$cli" compare "$work/model30.csv" --G 0.7,0.8,0.9 --runs 19 --seed 2 >"$work/ends.txt" 2>&1 ||
  fail "ends: exit $?"
grep -q '^  accepted  no lower bound down to G = 0.7 (the smallest G compared) and no upper bound up to G = 0.9 (the largest G compared) (3 values)$' \
  "$work/ends.txt" || fail "ends: the grid's ends are given as bounds"
"$cli" --seed 1 --M 1 --sigma2 0.01 --N 30 --G 30 --runs 1 >"$work/model30dense.csv"
"$cli" compare "$work/model30dense.csv" --G auto --runs 99 --seed 2 >"$work/ends.txt" 2>&1 ||
  fail "model's limit: exit $?"
grep -q '^  accepted  .*no upper bound up to G = [0-9.]* (the largest G the model can simulate for this colony) ([0-9]* values[^)]*)' \
  "$work/ends.txt" || fail "model's limit: given as a bound"
awk 'BEGIN { print "x,y"; for (i = 0; i < 36; i++) print (i % 6) * 4 "," int(i / 6) * 4 }' \
  >"$work/grid.csv"
"$cli" compare "$work/grid.csv" --G 0.05,0.5,5 --M 1 --sigma2 0.01 --runs 99 --seed 2 \
  >"$work/nofit.txt" 2>&1 || fail "no G fits: exit $?"
grep -q '^  accepted  no G fits (' "$work/nofit.txt" || fail "no G fits: not said"

# Without --runs-max a verdict the simulations leave unsettled is said to be; with it the deviation
# test is decided sequentially, more simulations made while its stream decides nothing, and the
# report says how.
"$cli" compare "$source/docs/example_colony.csv" --G 0.0372 --runs 199 --seed 20261215 \
  >"$work/fixed.txt" 2>"$work/err" || fail "fixed runs: exit $?"
grep -q '^  Global deviation test .*(199 simulations of' "$work/fixed.txt" ||
  fail "fixed runs: not 199 simulations"
tr '\n' ' ' <"$work/fixed.txt" | grep -q 'Not settled: the interval reaches' ||
  fail "fixed runs: the unsettled verdict is not said"
"$cli" compare "$source/docs/example_colony.csv" --G 0.0372 --runs 999 --runs-max 7999 \
  --seed 20261215 --methods >"$work/more.txt" 2>"$work/err" || fail "--runs-max: exit $?"
grep -q '^  simulations  999 .*per G, and more, up to 7999, until the sequential deviation test decides' \
  "$work/more.txt" || fail "--runs-max: the mode is not said"
tr '\n' ' ' <"$work/more.txt" | tr -s ' ' |
  grep -o 'tested sequentially ([^)]*): p = [^:]*: the model is [a-z ]*' >"$work/decided" ||
  fail "--runs-max: no sequential decision"
grep -q 'then [0-9]* more one by one, resampling risk at most 0.001' "$work/decided" ||
  fail "--runs-max: the steps and the risk are not said"
! tr '\n' ' ' <"$work/more.txt" | grep -q 'Not settled' || fail "--runs-max: still unsettled"
tr '\n' ' ' <"$work/more.txt" | tr -s ' ' |
  grep -q 'The test was decided sequentially with resampling risk at most 0.001 (Gandy 2009' ||
  fail "--runs-max: the methods paragraph does not say how the test was decided"
# The simulations' rows are written once each, however many times a G was compared again.
"$cli" compare "$source/docs/example_colony.csv" --G 0.0372 --runs 999 --runs-max 7999 \
  --seed 20261215 --samples "$work/again_samples.csv" >/dev/null 2>"$work/err" ||
  fail "--runs-max --samples: exit $?"
[ "$(tail -n +2 "$work/again_samples.csv" | cut -d, -f1 | sort -u | wc -l)" = 1999 ] ||
  fail "--runs-max --samples: not the 1999 runs used"
[ -z "$(tail -n +2 "$work/again_samples.csv" | cut -d, -f1,2 | sort | uniq -d)" ] ||
  fail "--runs-max --samples: a nest written twice"
# The decision is the stream's first crossing: the same whichever --runs the G starts with.
"$cli" compare "$source/docs/example_colony.csv" --G 0.0372 --runs 1499 --runs-max 7999 \
  --seed 20261215 >"$work/more1499.txt" 2>"$work/err" || fail "--runs-max from 1499: exit $?"
tr '\n' ' ' <"$work/more1499.txt" | tr -s ' ' |
  grep -o 'tested sequentially ([^)]*): p = [^:]*: the model is [a-z ]*' |
  sed 's/^[^;]*;//' >"$work/decided1499"
sed 's/^[^;]*;//' "$work/decided" | cmp -s - "$work/decided1499" ||
  fail "--runs-max: the decision depends on --runs: $(cat "$work/decided") / $(cat "$work/decided1499")"
# Too few simulations for the stream to cross a boundary: undecided, neither verdict.
"$cli" compare "$source/docs/example_colony.csv" --G 0.0372 --runs 999 --runs-max 1100 \
  --seed 20261215 >"$work/open.txt" 2>"$work/err" || fail "--runs-max 1100: exit $?"
tr '\n' ' ' <"$work/open.txt" | tr -s ' ' |
  grep -q 'resampling risk at most 0.001): undecided. After [0-9]* simulations beyond the scale.s, the most --runs-max allows' ||
  fail "--runs-max 1100: not undecided"
tr '\n' ' ' <"$work/open.txt" | grep -q 'the model is neither rejected nor accepted' ||
  fail "--runs-max 1100: a verdict was given"

# Help is the compare command's own, on stdout.
"$cli" compare --help >"$work/out" 2>"$work/err" || fail "help: exit $?"
grep -q '^Usage: nestsampler-cli compare COLONY' "$work/out" || fail "help text"

[ "$failures" = 0 ] && echo "all compare checks passed"
exit "$failures"
