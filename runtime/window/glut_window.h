#pragma once

#include <atomic>
#include <optional>

#include "runtime/runtime_for_hosts.h"
#include "runtime/window/threaded_host.h"
#include "runtime/window/wakeup.h"
#include "runtime/window/x_key_watcher.h"

namespace rt::window {

// Whether, and with which exit code, the process is to end. Whoever sees the
// end first claims it: the housekeeping thread when the program has ended or
// was stopped, the window thread when the window is closed.
class ProcessEnd {
 public:
  // `window` is woken by the claim, so that the window thread ends at once.
  explicit ProcessEnd(Wakeup& window) : window_(window) {}
  // False when the end was claimed already; the first claim's code stands.
  bool claim(int exit_code);
  std::optional<int> exit_code() const;
  // Blocks until the end has been claimed.
  void wait() const { code_.wait(NOT_YET, std::memory_order_acquire); }

 private:
  static constexpr int NOT_YET = -1;
  Wakeup& window_;
  std::atomic<int> code_{NOT_YET};
};

struct WindowParts {
  RuntimeForHosts& runtime;
  ThreadedHost& host;
  XKeyWatcher& keys;
  ProcessEnd& end;
};

// Initialises freeglut. Called on the main thread before any other thread
// starts; a freeglut error from here on ends the process with `exit_code`
// after one line on standard error.
void start_glut(int exit_code);

// Creates the window and runs freeglut's event processing on this thread, the
// window thread, until the end is claimed; returns the claimed exit code.
int run_glut_window(const WindowParts& parts);

}  // namespace rt::window
