// The window host: the run-time on real threads in a freeglut window.
//
// How the process ends: the housekeeping thread (the program has ended or was
// stopped) or the window thread (the window was closed) claims the end with
// its exit code, which wakes the window thread; that answers the claim with
// glutExit(), so that freeglut takes its window and connection down on its
// own thread; then the process ends with _exit() after flushing the
// standard streams. Not exit(): the program thread is parked or still inside
// the program, and the destructors of the process's static objects must not
// run beneath it.
#include "runtime/window/window_host.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <thread>

#include "runtime/runtime.h"
#include "runtime/window/glut_window.h"
#include "runtime/window/threaded_host.h"
#include "runtime/window/x_key_watcher.h"

namespace rt::window {
namespace {

constexpr int EXIT_NORMAL = 0;
constexpr auto HOUSEKEEPING_PERIOD = std::chrono::milliseconds(HOUSEKEEPING_PERIOD_MS);

// Where OpenGL is rendered in software by Mesa's llvmpipe, it starts one
// rasteriser thread per core and wakes them all for every draw. The window
// draws a few text rows of a 640 x 480 picture at a time, which one thread
// does faster than the wake-ups cost: an idle prompt took about twice the
// processor time with the threads. Set only when the user has not chosen.
void prefer_unthreaded_software_rendering() { setenv("LP_NUM_THREADS", "0", 0); }

int on_display_lost(Display*) {
  std::fputs("Lost the connection to the X display.\n", stderr);
  std::fflush(nullptr);
  _exit(EXIT_NO_WINDOW);
}

// A program that returns has ended as well as one that calls end_program;
// one that throws meets a critical failure rather than a crash.
void run_program(const std::function<void()>& program, Runtime& runtime, std::atomic<bool>& returned) {
  try {
    program();
  } catch (const std::bad_alloc&) {
    runtime.raise_critical_failure({ERROR_OUT_OF_MEMORY, 0, "Out of memory"});
  } catch (const std::exception& failure) {
    runtime.raise_critical_failure({0, 0, failure.what()});
  }
  returned.store(true, std::memory_order_release);
}

std::optional<int> program_end(const Runtime& runtime, const std::atomic<bool>& program_returned) {
  if (runtime.finished()) return runtime.exit_code();
  // A stop ends the process at once, whatever the program thread is doing.
  if (runtime.stop_requested() || program_returned.load(std::memory_order_acquire)) return EXIT_NORMAL;
  return std::nullopt;
}

// The first pass runs at once, so that the window's first exposure finds the
// program's first screen rather than waiting a period for it.
void housekeep(Runtime& runtime, ProcessEnd& end, const std::atomic<bool>& program_returned) {
  auto next = std::chrono::steady_clock::now();
  while (!end.exit_code()) {
    if (const std::optional<int> code = program_end(runtime, program_returned)) {
      end.claim(*code);
      return;
    }
    runtime.housekeeping_tick();
    next += HOUSEKEEPING_PERIOD;
    const auto now = std::chrono::steady_clock::now();
    // After a stall (a loaded machine) the grid starts afresh rather than
    // running the missed passes back to back.
    if (next + HOUSEKEEPING_PERIOD < now) next = now;
    std::this_thread::sleep_until(next);
  }
}

// The program arms no timer traps, so this thread only waits for the end.
void wait_for_timer_traps(const ProcessEnd& end) { end.wait(); }

}  // namespace

int run_in_window(const std::function<void()>& program) {
  prefer_unthreaded_software_rendering();
  // Checked before anything starts, so that a missing display is one clear
  // line and an exit code rather than a crash halfway through start-up.
  XKeyWatcher keys;
  std::string problem;
  if (!keys.open(problem)) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return EXIT_NO_WINDOW;
  }
  XSetIOErrorHandler(on_display_lost);
  start_glut(EXIT_NO_WINDOW);

  ThreadedHost host;
  Runtime runtime(host);  // prepares the 80 x 25 text page
  ProcessEnd end(host.window_wakeup());
  std::atomic<bool> program_returned{false};
  std::thread(run_program, program, std::ref(runtime), std::ref(program_returned)).detach();
  std::thread(wait_for_timer_traps, std::cref(end)).detach();
  std::thread(housekeep, std::ref(runtime), std::ref(end), std::cref(program_returned)).detach();

  const int exit_code = run_glut_window({runtime, host, keys, end});
  std::fflush(nullptr);
  _exit(exit_code);
}

}  // namespace rt::window
