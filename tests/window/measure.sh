#!/usr/bin/env bash
# Measures the game in a real window under Xvfb, side by side with a
# reference build of it when one is given, and with a minimal freeglut
# program built here: processor time and wakeups in every waiting state, the
# X server's processor time at the prompt, key press to echo against its
# floor, start to the first picture, and resident memory at the prompt.
# Figures for a person to read, not a test. Needs Xvfb and xdotool.
#
#   tests/window/measure.sh [BUILD_DIR] [REFERENCE_GAME]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
reference="${2:-}"
cmake --build "$build" --target lanternprowlers window_measure >/dev/null
minimal="$build/tests/window/measure_minimal"
# shellcheck disable=SC2046
c++ -O2 -o "$minimal" "$here/measure_minimal.cpp" $(pkg-config --cflags --libs glut) -lGL
"$build/tests/window/window_measure" "$minimal" "$build/app/lanternprowlers" ${reference:+"$reference"}
