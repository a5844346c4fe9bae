#!/usr/bin/env bash
# Sets everything up and starts nestsampler. Until the window is built, this makes one sample
# with the batch tool and prints its coordinates.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec build/bin/nestsampler-cli --format coord
