#!/usr/bin/env bash
# Measures the game in a real window under Xvfb: start-up to the intro, key
# press to echo (median and 95th percentile), processor time while idle, and
# peak resident memory. Needs Xvfb and xdotool.
#
#   tests/window/measure.sh [BUILD_DIR]     (default: build)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target lanternprowlers window_measure >/dev/null
"$build/tests/window/window_measure" "$build/app/lanternprowlers"
