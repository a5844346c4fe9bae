#!/usr/bin/env bash
# Sets everything up and starts the window. Without a display it says so and exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec build/bin/nestsampler
