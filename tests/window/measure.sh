#!/usr/bin/env bash
# Measures the game in a real window under Xvfb, side by side with a
# reference build of it when one is given, and with a minimal freeglut
# program built here: processor time and wakeups in every waiting state, the
# X server's processor time at the prompt, key press to echo against its
# floor, start to the first picture, and resident memory at the prompt.
# Figures for a person to read, not a test. Needs Xvfb and xdotool.
#
#   tests/window/measure.sh [--memory] [BUILD_DIR] [REFERENCE_GAME]   (default: build)
#
# --memory goes only as far as the prompt, in more runs: start-up, the intro
# and the prompt, and resident memory.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
mode=()
if [[ "${1:-}" == --memory ]]; then
  mode=(--memory)
  shift
fi
build="${1:-$root/build}"
reference="${2:-}"
cmake --build "$build" --target lanternprowlers window_measure >/dev/null
minimal="$build/tests/window/measure_minimal"
# shellcheck disable=SC2046
c++ -O2 -o "$minimal" "$here/measure_minimal.cpp" $(pkg-config --cflags --libs glut) -lGL
"$build/tests/window/window_measure" "${mode[@]}" "$minimal" "$build/app/lanternprowlers" ${reference:+"$reference"}
