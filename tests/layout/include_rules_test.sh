#!/usr/bin/env bash
# The layout's arrows run one way: each source folder includes only its own headers and those of
# the folders below it. Fails naming every include that runs the other way.
#
#   include_rules_test.sh SOURCE_FOLDER
set -u
cd "$1" || exit 1
# folder: the project folders its files may include besides their own.
allowed() {
  case $1 in
    sampling) echo "" ;;
    analysis) echo "sampling" ;;
    comparison) echo "sampling analysis" ;;
    presentation) echo "sampling analysis comparison" ;;
    common) echo "sampling analysis comparison" ;;
    cli) echo "sampling analysis comparison presentation common version" ;;
    app) echo "sampling analysis comparison presentation common version" ;;
  esac
}
failures=0
for folder in sampling analysis comparison presentation common cli app; do
  ok=" $folder $(allowed "$folder") "
  while IFS=: read -r file line text; do
    target=$(sed -n 's/^#include "\([a-z_]*\)\/.*/\1/p' <<<"$text")
    [ -n "$target" ] || continue
    case $ok in
      *" $target "*) ;;
      *)
        echo "FAIL $file:$line: $folder/ includes $target/ ($text)"
        failures=$((failures + 1))
        ;;
    esac
  done < <(grep -rn --include='*.cpp' --include='*.h' '^#include "' "$folder")
done
[ "$failures" = 0 ] && echo "every include runs the layout's way"
exit "$failures"
