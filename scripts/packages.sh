# The Debian packages the project needs, by purpose. Sourced by the scripts.
# To build the game: compiler, CMake, the window libraries and the console font
# whose glyphs the screen uses.
BUILD_PACKAGES=(g++ cmake make pkg-config gzip freeglut3-dev libgl1-mesa-dev libx11-dev console-data)
# To show the window: Mesa's software renderer where the machine has no other.
RUN_PACKAGES=(libgl1-mesa-dri libglx-mesa0)
# To test: GoogleTest and Google Benchmark, and a virtual X server with the
# tools that type into a window and dump it.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-apps x11-utils xauth)
# To lint: clang-tidy 16, which parses std::source_location (scripts/lint.sh).
LINT_PACKAGES=(clang-tidy-16)
