#!/usr/bin/env bash
# Runs clang-tidy (Debian's clang-tidy-16: the default 14 cannot parse
# std::source_location) with the checks of .clang-tidy on our own sources,
# through the compile commands of the build directory. Exits non-zero on any
# finding.
#   scripts/lint.sh [file ...]   default: every .cpp of app/, game/, runtime/, tests/
# LANTERN_BUILD_DIR chooses the build directory (build/ unless set).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${LINT_PACKAGES[@]}"
build_dir="${LANTERN_BUILD_DIR:-build}"
# Configuring is enough: it writes compile_commands.json, and no header of
# ours is generated.
cmake -S . -B "$build_dir" >/dev/null

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- 'app/*.cpp' 'game/*.cpp' 'runtime/*.cpp' 'tests/*.cpp')
fi
# One clang-tidy a file, all cores busy; xargs fails when any of them found something.
printf '%s\0' "${files[@]}" |
  xargs -0 -P "$(nproc)" -n 1 clang-tidy-16 -p "$build_dir" --quiet --warnings-as-errors='*' 2> >(grep -v ' warnings\? generated\.$' >&2)
