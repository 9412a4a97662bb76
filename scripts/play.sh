#!/usr/bin/env bash
# Installs what is missing, builds the game and opens it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-packages.sh "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"
cmake -S . -B build-play -DCMAKE_BUILD_TYPE=Release -DLANTERN_BUILD_TESTS=OFF >/dev/null
cmake --build build-play -j"$(nproc)" --target lanternprowlers
exec build-play/app/lanternprowlers
