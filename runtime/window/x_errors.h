#pragma once

namespace rt::window {

// How the process meets X errors and the loss of the X server. Xlib's own
// handlers print raw protocol text and call exit() under live threads, and
// the GL library dereferences the empty reply of a lost connection in calls
// that bypass Xlib (Mesa's software renderer asks for MIT-SHM with a bare xcb
// request while freeglut starts), and crashes where its allocations fail
// under an address-space limit, so every one of these is answered here.
//
// All but the guard act from inside the X call that failed, on the thread
// that made it: they claim the end, or, before the threads run, end the
// process themselves.

// Installs the X error handler, the I/O error handler and the guard against
// faults and aborts. Called before the first X call. `exit_code` ends the
// process after one line when the server has gone away, or when a fault or
// an abort comes while an address-space limit leaves no room.
void install_x_handlers(int exit_code);

// The second X connection: how the guard and the freeglut error path tell
// that the server has gone. `glx_error_base` is the first error code of the
// GLX extension on that server, or 0.
void watch_x_connection(int descriptor, int glx_error_base);

// Errors about this window, once it exists, mean that it has been destroyed.
void watch_x_window(unsigned long window_id);

// From the moment the threads run: an X error claims the end through `end`,
// with exit code 0 when the window is gone and `error_exit_code` after one
// line on standard error for any other. `end` returns false when the end was
// claimed already; errors that follow a claimed end are the teardown's and
// are ignored.
using XErrorEnd = bool (*)(int exit_code, void* context);
void route_x_errors(XErrorEnd end, void* context, int error_exit_code);

// True when the server has closed the second connection. Async-signal-safe.
bool x_server_gone();

// One line and the lost exit code, at once. Async-signal-safe.
[[noreturn]] void end_for_lost_display();

}  // namespace rt::window
