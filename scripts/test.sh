#!/usr/bin/env bash
# Sets everything up and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# The end-to-end test runs the program under a virtual X server and reads its clipboard.
bash scripts/setup.sh xvfb xdotool xclip
ctest --test-dir build --output-on-failure --timeout 600 -j2
