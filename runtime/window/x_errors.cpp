// X errors, the lost X server, and faults in the GL library on a lost
// connection or under an address-space limit.
#include "runtime/window/x_errors.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <string_view>

#include "runtime/exit_codes.h"

namespace rt::window {
namespace {

constexpr std::string_view LOST_DISPLAY_LINE = "Lost the connection to the X display.\n";
constexpr std::string_view OUT_OF_MEMORY_LINE = "Not enough memory to go on.\n";
// Less room than this under an address-space limit counts as none: the GL
// library's failed allocations leave less than a megabyte.
constexpr std::size_t ADDRESS_SPACE_PROBE_BYTES = std::size_t{8} << 20;
constexpr int ERROR_TEXT_ROOM = 160;
constexpr int EXIT_WINDOW_GONE = EXIT_NORMAL;  // as when the window is closed
constexpr int FAULT_LOOKS = 25;
constexpr int FAULT_LOOK_INTERVAL_MS = 10;
// The GLX protocol's errors about drawables, counted from the extension's
// first error code.
constexpr int GLX_BAD_DRAWABLE = 2;
constexpr int GLX_BAD_CURRENT_WINDOW = 5;
constexpr int GLX_BAD_CURRENT_DRAWABLE = 11;
constexpr int GLX_BAD_WINDOW = 12;

std::atomic<int> fault_exit_code{EXIT_NO_WINDOW};
std::atomic<bool> address_space_limited{false};
std::atomic<int> connection{-1};
std::atomic<int> glx_errors{0};
std::atomic<unsigned long> window{0};
std::atomic<XErrorEnd> end_hook{nullptr};
std::atomic<void*> end_context{nullptr};
std::atomic<int> error_exit_code{EXIT_NO_WINDOW};
std::atomic<bool> ended{false};

bool names_destroyed_window(const XErrorEvent& error) {
  const unsigned long watched = window.load();
  if (watched == 0 || error.resourceid != watched) return false;
  if (error.error_code == BadWindow || error.error_code == BadDrawable) return true;
  const int glx = glx_errors.load();
  if (glx == 0) return false;
  const int code = error.error_code - glx;
  return code == GLX_BAD_DRAWABLE || code == GLX_BAD_CURRENT_WINDOW || code == GLX_BAD_CURRENT_DRAWABLE ||
         code == GLX_BAD_WINDOW;
}

[[noreturn]] void end_now(int exit_code) {
  std::fflush(nullptr);
  _exit(exit_code);
}

int on_x_error(Display* display, XErrorEvent* error) {
  if (ended.load()) return 0;
  const bool window_gone = names_destroyed_window(*error);
  const int exit_code = window_gone ? EXIT_WINDOW_GONE : error_exit_code.load();
  const XErrorEnd end = end_hook.load();
  if (end != nullptr) {
    ended.store(true);
    if (!end(exit_code, end_context.load())) return 0;
  }
  if (!window_gone) {
    std::array<char, ERROR_TEXT_ROOM> text{};
    XGetErrorText(display, error->error_code, text.data(), static_cast<int>(text.size()));
    std::fprintf(stderr, "The X display refused a request: %s (request %d.%d).\n", text.data(),
                 error->request_code, error->minor_code);
  }
  // Before the threads run, nothing else can end the process.
  if (end == nullptr) end_now(exit_code);
  return 0;
}

int on_io_error(Display*) {
  std::fflush(nullptr);
  end_for_lost_display();
}

bool address_space_short() {
  if (!address_space_limited.load()) return false;
  void* probe =
      mmap(nullptr, ADDRESS_SPACE_PROBE_BYTES, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (probe == MAP_FAILED) return true;
  munmap(probe, ADDRESS_SPACE_PROBE_BYTES);
  return false;
}

[[noreturn]] void end_with_line(std::string_view line) {
  ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  (void)written;
  _exit(fault_exit_code.load());
}

// A fault or an abort while the server is gone is the GL library's on the
// lost connection; one while an address-space limit leaves no room is the
// GL library's, or ours, on a failed allocation (Mesa's software renderer
// crashes or frees twice when its allocations fail while it creates its
// context or draws). Any other is a fault of ours, and recurs with the
// default action once this handler has returned. A dying server closes its
// connections one after another, so the library may have seen its own
// connection fail a moment before ours hangs up: the handler gives it that
// moment.
void on_fault(int) {
  if (x_server_gone()) end_for_lost_display();
  if (address_space_short()) end_with_line(OUT_OF_MEMORY_LINE);
  for (int look = 0; look < FAULT_LOOKS; ++look) {
    poll(nullptr, 0, FAULT_LOOK_INTERVAL_MS);
    if (x_server_gone()) end_for_lost_display();
  }
}

}  // namespace

void install_x_handlers(int exit_code) {
  fault_exit_code.store(exit_code);
  rlimit limit{};
  address_space_limited.store(getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY);
  XSetErrorHandler(on_x_error);
  XSetIOErrorHandler(on_io_error);
  struct sigaction action {};
  action.sa_handler = on_fault;
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, nullptr);
  sigaction(SIGABRT, &action, nullptr);
}

void watch_x_connection(int descriptor, int glx_error_base) {
  connection.store(descriptor);
  glx_errors.store(glx_error_base);
}

void watch_x_window(unsigned long window_id) { window.store(window_id); }

void route_x_errors(XErrorEnd end, void* context, int exit_code) {
  error_exit_code.store(exit_code);
  end_context.store(context);
  end_hook.store(end);
}

bool x_server_gone() {
  const int fd = connection.load();
  if (fd < 0) return false;
  pollfd watched{fd, POLLIN, 0};
  if (poll(&watched, 1, 0) <= 0) return false;
  if ((watched.revents & (POLLHUP | POLLERR)) != 0) return true;
  // Readable: either events are waiting or the server has closed its end.
  char byte = 0;
  return recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

void end_for_lost_display() { end_with_line(LOST_DISPLAY_LINE); }

}  // namespace rt::window
