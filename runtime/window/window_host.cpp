// The window host: the run-time on real threads in a freeglut window.
//
// How the process ends: the housekeeping thread (the program has ended or was
// stopped) or the window thread (the window was closed) claims the end with
// its exit code, which wakes the window thread; that answers the claim with
// glutExit(), so that freeglut takes its window and connection down on its
// own thread; then the process ends with _exit() after flushing the
// standard streams. Not exit(): the program thread is parked or still inside
// the program, and the destructors of the process's static objects must not
// run beneath it. An X error takes the same way (x_errors); before the
// threads run, a failure ends the process with one line and _exit().
#include "runtime/window/window_host.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "runtime/exit_codes.h"
#include "runtime/runtime_for_hosts.h"
#include "runtime/window/glut_window.h"
#include "runtime/window/threaded_host.h"
#include "runtime/window/x_errors.h"
#include "runtime/window/x_key_watcher.h"

namespace rt::window {
namespace {

constexpr auto HOUSEKEEPING_PERIOD = std::chrono::milliseconds(HOUSEKEEPING_PERIOD_MS);

// Where OpenGL is rendered in software by Mesa's llvmpipe, it starts one
// rasteriser thread per core and wakes them all for every draw. The window
// draws a few text rows of a 640 x 480 picture at a time, which one thread
// does faster than the wake-ups cost: an idle prompt took about twice the
// processor time with the threads. Set only when the user has not chosen.
void prefer_unthreaded_software_rendering() { setenv("LP_NUM_THREADS", "0", 0); }

// glibc serves large blocks with mmap, which gives them back to the system
// when they are freed, but it raises that size to each such block freed: once
// the X and GL libraries have freed their first large buffers (a GLX reply,
// the renderer's images of the window's first size), later blocks of up to a
// frame's size come from the heap, where those freed around them stay
// resident, over a megabyte at the prompt. A fixed threshold keeps every
// large block returnable.
constexpr int MMAP_THRESHOLD_BYTES = 128 * 1024;
void keep_large_blocks_returnable() { mallopt(M_MMAP_THRESHOLD, MMAP_THRESHOLD_BYTES); }

// Some launchers start programs with standard error, or all three standard
// streams, closed. The first X connection would then get descriptor 2, and
// whatever writes to standard error (the GL library with LIBGL_DEBUG set, our
// own messages) would write into the X protocol stream.
void open_missing_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

[[noreturn]] void end_before_the_window(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(nullptr);
  _exit(EXIT_NO_WINDOW);
}

template <typename Make>
auto allocate_or_end(const Make& make) {
  try {
    return make();
  } catch (const std::bad_alloc&) {
    end_before_the_window("Cannot start: not enough memory.");
  }
}

struct EndParts {
  RuntimeForHosts& runtime;
  ProcessEnd& end;
};

// Called from inside the X call that failed: only atomics here.
bool end_on_x_error(int exit_code, void* context) {
  auto* parts = static_cast<EndParts*>(context);
  if (!parts->end.claim(exit_code)) return false;
  parts->runtime.request_stop();
  return true;
}

Failure out_of_memory() { return {ERROR_OUT_OF_MEMORY, 0, "Out of memory"}; }

// A program that returns has ended as well as one that calls end_program;
// one that throws meets a critical failure rather than a crash.
void run_program(const std::function<void()>& program, RuntimeForHosts& runtime,
                 std::atomic<bool>& returned) {
  try {
    program();
  } catch (const std::bad_alloc&) {
    runtime.raise_critical_failure(out_of_memory());
  } catch (const std::exception& failure) {
    runtime.raise_critical_failure({0, 0, failure.what()});
  } catch (...) {
    // Of no standard type, so it has no message of its own; left to escape,
    // it would end the process through std::terminate with no word.
    runtime.raise_critical_failure({0, 0, "Unknown exception"});
  }
  returned.store(true, std::memory_order_release);
}

std::optional<int> program_end(const RuntimeForHosts& runtime, const std::atomic<bool>& program_returned) {
  if (runtime.finished()) return runtime.exit_code();
  // A stop ends the process at once, whatever the program thread is doing.
  if (runtime.stop_requested() || program_returned.load(std::memory_order_acquire)) return EXIT_NORMAL;
  return std::nullopt;
}

// The first pass runs at once, so that the window's first exposure finds the
// program's first screen rather than waiting a period for it.
void housekeep_until_the_end(RuntimeForHosts& runtime, ProcessEnd& end,
                             const std::atomic<bool>& program_returned) {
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

// The frame buffers were allocated before the threads started, so a failed
// allocation here is unexpected; the window can still show it, as after any
// critical failure.
void housekeep(RuntimeForHosts& runtime, ThreadedHost& host, ProcessEnd& end,
               const std::atomic<bool>& program_returned) {
  try {
    housekeep_until_the_end(runtime, end, program_returned);
  } catch (const std::bad_alloc&) {
    host.show_critical_failure(out_of_memory());
    if (end.claim(EXIT_AFTER_FAILURE)) runtime.request_stop();
  }
}

// The program arms no timer traps, so this thread only waits for the end.
void wait_for_timer_traps(const ProcessEnd& end) { end.wait(); }

}  // namespace

int run_in_window(const std::function<void()>& program) {
  keep_large_blocks_returnable();
  open_missing_standard_streams();
  install_x_handlers(EXIT_NO_WINDOW);
  prefer_unthreaded_software_rendering();
  // Checked before anything starts, so that a missing display is one clear
  // line and an exit code rather than a crash halfway through start-up.
  XKeyWatcher keys;
  std::string problem;
  if (!keys.open(problem)) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return EXIT_NO_WINDOW;
  }
  start_glut(EXIT_NO_WINDOW);

  // Everything the threads share, with its frame buffers at their largest,
  // before any thread starts: building and posting frames never allocates.
  auto host = allocate_or_end([] { return std::make_unique<ThreadedHost>(); });
  auto runtime = allocate_or_end([&host] {
    auto made = make_runtime(*host);  // prepares the 80 x 25 text page
    made->reserve_frames();
    host->frames().reserve_largest();
    return made;
  });
  ProcessEnd end(host->window_wakeup());
  EndParts end_parts{*runtime, end};
  route_x_errors(end_on_x_error, &end_parts, EXIT_NO_WINDOW);
  std::atomic<bool> program_returned{false};
  try {
    std::thread(run_program, program, std::ref(*runtime), std::ref(program_returned)).detach();
    std::thread(wait_for_timer_traps, std::cref(end)).detach();
    std::thread(housekeep, std::ref(*runtime), std::ref(*host), std::ref(end), std::cref(program_returned))
        .detach();
  } catch (const std::system_error& failure) {
    end_before_the_window(std::string("Cannot start the program's threads: ") + failure.what() + ".");
  }

  int exit_code = EXIT_NO_WINDOW;
  try {
    exit_code = run_glut_window({*runtime, *host, keys, end});
  } catch (const std::bad_alloc&) {
    // The window itself cannot show a box any more.
    std::fputs("The window ran out of memory.\n", stderr);
  }
  std::fflush(nullptr);
  _exit(exit_code);
}

}  // namespace rt::window
