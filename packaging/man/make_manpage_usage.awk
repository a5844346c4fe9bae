# Joins a wrapped "Usage:" line with its continuation lines, those indented past "Usage: " that
# follow it up to the first empty or less indented line. Every other line passes unchanged.
function indent(line) { match(line, /^ */); return RLENGTH }
/^Usage: / { usage = $0; width = length("Usage: "); next }
usage != "" && $0 != "" && indent($0) >= width && $0 !~ /^ *or:/ {
  sub(/^ +/, " "); usage = usage $0; next
}
usage != "" { print usage; usage = "" }
{ print }
END { if (usage != "") print usage }
