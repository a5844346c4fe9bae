#!/usr/bin/env bash
# Writes a program's manual page from its own --help and --version with help2man, so that the
# page says what the program says.
#
#   make_manpage.sh PROGRAM NAME_LINE INCLUDE OUTPUT [SUBCOMMAND...]
#
# INCLUDE is a help2man include file with the sections --help has no place for. Each SUBCOMMAND
# the program knows (`PROGRAM SUBCOMMAND --help` succeeds and prints help of its own) gets a
# section of its own, made by help2man from that help; one the program does not know yet is left
# out, so the page follows the program as subcommands are added.
set -euo pipefail
# The English manual page from the English help, whatever the builder's own locale (the window
# writes its help in Russian under a Russian one).
export LC_ALL=C.UTF-8
unset LC_MESSAGES LANG LANGUAGE
program=$(realpath "$1") name_line=$2 include=$3 output=$4
shift 4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
self=$(realpath "$0")

# help2man runs a stand-in for the program (or one of its subcommands) that passes --version on
# and gives --help with the usage on one line: help2man takes only the first line of a usage
# that is wrapped, and the rest would land in the description.
standin() {  # standin FILE [SUBCOMMAND]
  cat >"$1" <<STANDIN
#!/bin/sh
case "\$1" in
  --version) exec "$program" --version ;;
  *) "$program" ${2-} "\$@" | awk -f "${self%.sh}_usage.awk" ;;
esac
STANDIN
  chmod +x "$1"
}

cp "$include" "$work/include.h2m"
main_help=$("$program" --help </dev/null)
for subcommand in "$@"; do
  if ! sub_help=$("$program" "$subcommand" --help </dev/null 2>/dev/null) || [ -z "$sub_help" ] ||
    [ "$sub_help" = "$main_help" ]; then
    continue
  fi
  standin "$work/$subcommand" "$subcommand"
  "${HELP2MAN:-help2man}" --no-info --locale=C.UTF-8 --name="$subcommand" \
    --output="$work/$subcommand.1" "$work/$subcommand"
  # The subcommand's synopsis, description and options, as subsections of one section.
  {
    printf '[%s SUBCOMMAND]\n' "$(tr '[:lower:]' '[:upper:]' <<<"$subcommand")"
    awk '
      /^\.SH / {
        keep = ($0 ~ /^\.SH "?(SYNOPSIS|DESCRIPTION|OPTIONS|EXIT STATUS)/)
        if (keep) { sub(/^\.SH /, ".SS "); print }
        next
      }
      keep { print }
    ' "$work/$subcommand.1"
  } >>"$work/include.h2m"
done

standin "$work/$(basename "$program")"
"${HELP2MAN:-help2man}" --no-info --locale=C.UTF-8 --name="$name_line" --include="$work/include.h2m" \
  --output="$work/page.1" "$work/$(basename "$program")"
mv "$work/page.1" "$output"
