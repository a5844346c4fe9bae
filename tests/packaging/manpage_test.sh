#!/usr/bin/env bash
# A manual page made from --help must say what the program says: every line of its --help (and of
# each subcommand's --help, once the program has that subcommand) is in the rendered page, and the
# page names the program's version.
#
#   manpage_test.sh PROGRAM PAGE [SUBCOMMAND...]
set -u
program=$1 page=$2
shift 2
command -v man >/dev/null || { echo "FAIL: man is not installed"; exit 1; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# One line of text, spaces squeezed, case folded: the page reflows paragraphs and help2man turns
# "Usage:" into the synopsis and headings such as "Options:" into upper case.
flatten() {
  sed -e 's/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g; s/\xe2\x80\x99/'"'"'/g; s/\xe2\x80\x98/'"'"'/g' |
    tr '\n\t' '  ' | tr -s ' ' | tr '[:upper:]' '[:lower:]'
}
rendered=$(LC_ALL=C.UTF-8 MANWIDTH=100 man --no-hyphenation --no-justification -l "$page" 2>&1 |
  flatten)
[ -n "$rendered" ] || fail "$page renders to nothing"

# check_help WHAT HELP_TEXT
check_help() {
  local what=$1 wanted
  while IFS= read -r wanted; do
    [ -z "$wanted" ] && continue
    [[ $rendered == *"$wanted"* ]] || fail "$what: the page lacks '$wanted'"
  done < <(printf '%s\n' "$2" | sed -e 's/^Usage: //; s/:$//; s/\t/ /g; s/  */ /g; s/^ //; s/ $//' |
    tr '[:upper:]' '[:lower:]')
}

main_help=$("$program" --help </dev/null) || fail "$program --help failed"
check_help "--help" "$main_help"
for subcommand in "$@"; do
  if sub_help=$("$program" "$subcommand" --help </dev/null 2>/dev/null) && [ -n "$sub_help" ] &&
    [ "$sub_help" != "$main_help" ]; then
    check_help "$subcommand --help" "$sub_help"
  fi
done

version=$("$program" --version </dev/null | head -n 1)
if ! zcat -f "$page" | grep -q "^\.TH .*\"$version\""; then
  fail "the page's title line does not name '$version'"
fi

[ "$failures" = 0 ] && echo "$(basename "$page") says what $(basename "$program") --help says"
exit "$failures"
