#pragma once

// The exit codes with which the run-time ends a program's process.

namespace rt {

// end_program, a closed window or Ctrl+Break.
inline constexpr int EXIT_NORMAL = 0;
// The user chose to end after a failure, or the failure was critical.
inline constexpr int EXIT_AFTER_FAILURE = 1;
// The window host: no window could be opened, or the display was lost.
inline constexpr int EXIT_NO_WINDOW = 2;

}  // namespace rt
