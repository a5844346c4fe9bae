#!/usr/bin/env bash
# The page generator on a stand-in program whose subcommand comes and goes: the subcommand gets a
# section of its own exactly when the program answers `compare --help` with help of its own, a
# wrapped usage stays whole in the synopsis, and the page check notices a page made before the
# program gained the subcommand.
#
#   manpage_generation_test.sh MAKE_MANPAGE MANPAGE_TEST
set -u
make_manpage=$1 manpage_test=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# COMPARE=own: the subcommand has help of its own; none: it is rejected as an unknown argument;
# main: the program ignores it and prints its main help.
cat >"$work/fakeprog" <<'PROGRAM'
#!/bin/sh
main_help() {
  printf 'Usage: fakeprog [--alpha X] [--beta]\n'
  printf '                [--delta]\n\nMakes fake samples.\n\n'
  printf '  --alpha X   the alpha\n  --beta      the beta\n  --delta     the delta\n'
}
case "$1" in
  --help) main_help ;;
  --version) echo "fakeprog 9.8.7" ;;
  compare)
    case "$COMPARE" in
      own) printf 'Usage: fakeprog compare [--gamma N] FILE\n\nCompares fake samples.\n\n'
           printf '  --gamma N   the gamma of the comparison\n' ;;
      main) main_help ;;
      *) echo "fakeprog: unexpected argument compare" >&2; exit 2 ;;
    esac ;;
  *) exit 2 ;;
esac
PROGRAM
chmod +x "$work/fakeprog"
printf '[SEE ALSO]\n.BR otherprog (1)\n' >"$work/fakeprog.h2m"

render() { LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$1" 2>&1; }

# case: COMPARE  section expected (yes/no)
for case in "own yes" "none no" "main no"; do
  read -r compare expected <<<"$case"
  page="$work/fakeprog-$compare.1"
  if ! COMPARE=$compare bash "$make_manpage" "$work/fakeprog" "fake samples" "$work/fakeprog.h2m" \
    "$page" compare; then
    fail "$compare: the generator failed"; continue
  fi
  text=$(render "$page")
  if [ "$expected" = yes ]; then
    grep -q '^COMPARE SUBCOMMAND' <<<"$text" || fail "$compare: no section for the subcommand"
    grep -q -- 'fakeprog compare \[--gamma N\] FILE' <<<"$text" ||
      fail "$compare: the subcommand's synopsis is missing"
  else
    ! grep -qi 'compare' <<<"$text" || fail "$compare: the page speaks of a subcommand"
  fi
  sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' <<<"$text" | tr -s ' \n' ' ' |
    grep -q -- 'fakeprog \[--alpha X\] \[--beta\] \[--delta\]' ||
    fail "$compare: the wrapped usage is not whole in the synopsis"
  grep -q 'otherprog(1)' <<<"$text" || fail "$compare: the included section is missing"
  COMPARE=$compare bash "$manpage_test" "$work/fakeprog" "$page" compare >"$work/log" ||
    { fail "$compare: the page check rejects a fresh page"; cat "$work/log"; }
done

# A page made before the subcommand existed no longer says what the program says.
if COMPARE=own bash "$manpage_test" "$work/fakeprog" "$work/fakeprog-none.1" compare >"$work/log"; then
  fail "the page check accepts a page that lacks the new subcommand"
fi

[ "$failures" = 0 ] && echo "subcommand sections follow the program"
exit "$failures"
