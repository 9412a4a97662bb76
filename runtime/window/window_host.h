#pragma once

#include <functional>

#include "runtime/exit_codes.h"

namespace rt::window {

// Runs `program` on the text-screen run-time in a freeglut window, on the
// thread layout the run-time expects: the program thread, an idle timer-trap
// thread and the housekeeping thread, started in that order, and then the
// window on this thread, which runs the window's event loop for the rest of
// the run.
//
// Returns only when there is no display (DISPLAY unset or unreachable): with
// EXIT_NO_WINDOW, after one line on standard error, before any thread was
// started. Otherwise it never returns: the process ends with the program's
// exit code once the program has ended, and with 0 at once when the window
// is closed or Ctrl+Break is pressed. A display that cannot show an OpenGL
// window, or one that goes away, ends it with EXIT_NO_WINDOW after one line.
int run_in_window(const std::function<void()>& program);

}  // namespace rt::window
