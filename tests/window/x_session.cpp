/*
 * Drives a program's window on a virtual X server, partly through xdotool and xwd run as child
 * processes and partly through short-lived Xlib or xcb connections. A VirtualDisplay has to exist
 * first: it puts its server's name into DISPLAY, the process-wide variable from which both the
 * tools and the direct connections learn where to connect. Commands go through run_command, which
 * joins a Process to a Pipe and collects the output. For a screen, xwd's bytes pass through
 * parse_xwd into a WindowDump, whose frame read_frame turns into text. The waiting functions
 * repeat an attempt, sleep briefly and stop at a deadline.
 */
#include "tests/window/x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace rt::testing::x {
namespace {

using Clock = std::chrono::steady_clock;

// Used between attempts that start a command; EXIT_POLL_INTERVAL is for the cheaper checks made
// inside this process.
constexpr Milliseconds POLL_INTERVAL{50};
constexpr Milliseconds EXIT_POLL_INTERVAL{10};
// xdotool's pause between two keys it types, so that the program sees them
// as separate presses even on a loaded machine.
const char* const KEY_DELAY_MS = "30";
const char* const XVFB_SCREEN = "1280x1024x24";
// The descriptor number as the child sees it. The dup2 action and the -displayfd argument both
// have to use it, or the server would write its number elsewhere.
constexpr int XVFB_DISPLAY_FD = 3;
constexpr std::uint32_t OWN_RESOURCES_LOOKED_AT = 256;

// Turns a waitpid status into one number: an exit with 3 gives 3, a death by SIGKILL (9) gives 128
// + 9 = 137. A status that is neither gives -1.
int exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return SIGNAL_EXIT_BASE + WTERMSIG(status);
  return -1;
}

// The pointers lead into the strings of `argv`, which therefore must outlive the result and stay
// unchanged. The extra slot holds the null pointer that ends an argument vector.
std::vector<char*> c_strings(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  // posix_spawn takes char* for arguments it never writes to.
  for (const std::string& arg : argv)
    pointers.push_back(const_cast<char*>(arg.c_str()));  // NOLINT(*-const-cast)
  pointers.push_back(nullptr);
  return pointers;
}

// Owns both ends of a pipe. O_CLOEXEC closes these descriptors when a child executes its program,
// so the child keeps just the copies that dup2 made for it; a stray write end there would hold
// back the reader's end of file.
struct Pipe {
  std::array<int, 2> fds{-1, -1};
  Pipe() {
    if (pipe2(fds.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    close_read();
    close_write();
  }
  int read_end() const { return fds[0]; }
  int write_end() const { return fds[1]; }
  void close_read() { close_one(fds[0]); }
  void close_write() { close_one(fds[1]); }

 private:
  // Setting -1 makes a second close do nothing. Without it the destructor could close an unrelated
  // descriptor that had since been given the same number.
  static void close_one(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// Reads from `fd` until end of file, `stop_at` (if given) or the deadline.
std::string read_until(int fd, Clock::time_point deadline, std::optional<char> stop_at = std::nullopt) {
  std::string text;
  std::array<char, 65536> buffer{};
  while (Clock::now() < deadline) {
    pollfd waiting{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
    // A remainder under one millisecond is cut to 0, which would make poll return at once and the
    // loop spin, hence the minimum of 1. A timeout or an interrupted poll goes back to the
    // deadline check.
    if (poll(&waiting, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 1))) <= 0) continue;
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    // Zero is end of file and a negative value an error; either way the text so far is returned,
    // just as at the deadline, so the caller has to find out by other means whether it is
    // complete.
    if (got <= 0) break;
    text.append(buffer.data(), static_cast<std::size_t>(got));
    // Data arrives in chunks, so the text may run on past `stop_at`; the caller cuts it.
    if (stop_at && text.find(*stop_at) != std::string::npos) break;
  }
  return text;
}

std::string window_id(unsigned long window) { return std::to_string(window); }

void run_xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xdotool");
  run_command(arguments);
}

std::vector<std::string> split_words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Each word becomes an argument of its own: "Return ctrl+Pause" is two strokes, the second a
// combination.
void press_keys(const std::string& keys, const char* delay_ms) {
  std::vector<std::string> arguments{"key", "--delay", delay_ms};
  for (const std::string& name : split_words(keys)) arguments.push_back(name);
  run_xdotool(arguments);
}

// --- the XWD file format: a header of big-endian 32-bit fields, the colour
// map, then the pixels row by row ---
enum XwdField : std::size_t {
  // The values count 32-bit fields, not bytes: field 4, the width, starts at byte 16.
  XWD_HEADER_SIZE = 0,
  XWD_PIXMAP_FORMAT = 2,
  XWD_PIXMAP_WIDTH = 4,
  XWD_PIXMAP_HEIGHT = 5,
  XWD_BYTE_ORDER = 7,
  XWD_BITS_PER_PIXEL = 11,
  XWD_BYTES_PER_LINE = 12,
  XWD_RED_MASK = 14,
  XWD_GREEN_MASK = 15,
  XWD_BLUE_MASK = 16,
  XWD_COLOUR_COUNT = 19,
  XWD_WINDOW_WIDTH = 20,
  XWD_WINDOW_HEIGHT = 21,
  XWD_FIELD_COUNT = 25,
};
constexpr std::uint32_t Z_PIXMAP = 2;
constexpr std::uint32_t LSB_FIRST = 0;
constexpr std::size_t XWD_COLOUR_SIZE = 12;
constexpr std::uint32_t OPAQUE = 0xFF000000;

// Puts the most significant byte first: 01 02 03 04 reads as 0x01020304 if big-endian, else as
// 0x04030201. The caller guarantees four bytes from `at`. The cast to uint8_t keeps a byte above
// 0x7F from being sign-extended into the higher bits.
std::uint32_t read_word(const std::string& bytes, std::size_t at, bool big_endian) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[at + (big_endian ? i : 3 - i)]);
    value = value << 8 | byte;
  }
  return value;
}

// Moves the masked bits down to bit 0: pixel 0x00123456 with mask 0x0000FF00 gives 0x34. A zero
// mask has to return early, since the search for its lowest set bit would find none.
std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  return (pixel & mask) >> shift;
}

std::optional<WindowDump> parse_xwd(const std::string& bytes) {
  if (bytes.size() < XWD_FIELD_COUNT * 4) return std::nullopt;
  std::array<std::uint32_t, XWD_FIELD_COUNT> field{};
  for (std::size_t i = 0; i < XWD_FIELD_COUNT; ++i) field[i] = read_word(bytes, i * 4, true);
  // The pixel loop below steps four bytes per pixel, which holds just for this layout.
  if (field[XWD_PIXMAP_FORMAT] != Z_PIXMAP || field[XWD_BITS_PER_PIXEL] != 32) return std::nullopt;
  const std::size_t width = field[XWD_PIXMAP_WIDTH];
  const std::size_t height = field[XWD_PIXMAP_HEIGHT];
  const std::size_t line = field[XWD_BYTES_PER_LINE];
  // The header's own size field is used because the window's name follows the fixed fields. With a
  // size of 107 and 256 colours, the pixels start at 107 + 256 * 12 = 3179.
  const std::size_t start = field[XWD_HEADER_SIZE] + field[XWD_COLOUR_COUNT] * XWD_COLOUR_SIZE;
  if (bytes.size() < start + line * height) return std::nullopt;

  WindowDump dump;
  dump.window_width = static_cast<int>(field[XWD_WINDOW_WIDTH]);
  dump.window_height = static_cast<int>(field[XWD_WINDOW_HEIGHT]);
  dump.frame.width = static_cast<int>(width);
  dump.frame.height = static_cast<int>(height);
  dump.frame.pixels.reserve(width * height);
  // The header is big-endian whatever the server, but the pixels keep the byte order that the
  // header names.
  const bool big_endian = field[XWD_BYTE_ORDER] != LSB_FIRST;
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      // Rows are `line` bytes apart, which may be more than width * 4 when they are padded.
      const std::uint32_t pixel = read_word(bytes, start + y * line + x * 4, big_endian);
      // Packs the channels as 0xFFRRGGBB, whatever order the masks had; this counts on channels of
      // eight bits.
      dump.frame.pixels.push_back(OPAQUE | channel(pixel, field[XWD_RED_MASK]) << 16 |
                                  channel(pixel, field[XWD_GREEN_MASK]) << 8 |
                                  channel(pixel, field[XWD_BLUE_MASK]));
    }
  }
  return dump;
}

Display* open_display() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) throw std::runtime_error("cannot open the test's X display");
  return display;
}

}  // namespace

// --- processes ---

Process::Process(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions) {
  std::vector<char*> args = c_strings(argv);
  // posix_spawnp reports failure through its return value, not errno. The argument pointers are
  // needed only during the call.
  if (posix_spawnp(&pid_, args[0], actions, nullptr, args.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + argv[0]);
  }
}

Process::~Process() {
  // A process already reaped must not be signalled, because its pid may by now belong to another
  // one.
  if (exit_code_ || pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  // Waits without a time limit, which SIGKILL allows since it cannot be caught, and leaves no
  // zombie behind.
  waitpid(pid_, &status, 0);
}

std::optional<int> Process::wait_for_exit(Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // The status can be collected only once, so it is kept and later calls return it at once. The
  // check comes before the deadline test, so even a timeout of 0 looks once.
  while (!exit_code_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exit_code_ = exit_code_of(status);
      break;
    }
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(EXIT_POLL_INTERVAL);
  }
  return exit_code_;
}

CommandResult run_command(const std::vector<std::string>& argv, bool with_errors, Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  Pipe output;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output.write_end(), STDOUT_FILENO);
  if (with_errors) posix_spawn_file_actions_adddup2(&actions, output.write_end(), STDERR_FILENO);
  Process child(argv, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // As long as this process held a write end, the read below would not see end of file when the
  // child exits.
  output.close_write();

  CommandResult result;
  // Reading comes before waiting for the exit: a child with more output than the pipe holds would
  // otherwise block on its write and not finish.
  result.output = read_until(output.read_end(), deadline);
  const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
  // Reading and waiting share one deadline. If it has passed, a timeout of 0 still picks up a
  // child that has just exited; one still running gives -1 and is killed by its destructor on
  // return.
  result.exit_code = child.wait_for_exit(std::max(left, Milliseconds(0))).value_or(-1);
  return result;
}

// --- the display ---

VirtualDisplay::VirtualDisplay() {
  Pipe number;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, number.write_end(), XVFB_DISPLAY_FD);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // With -displayfd the server takes the first free display number itself
  // and writes it to the descriptor once it accepts connections.
  server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(XVFB_DISPLAY_FD), "-screen",
                                           "0", XVFB_SCREEN, "-nolisten", "tcp", "-noreset"},
                  &actions);
  posix_spawn_file_actions_destroy(&actions);
  number.close_write();
  const std::string text = read_until(number.read_end(), Clock::now() + DEADLINE, '\n');
  // The newline shows that the number is complete; digits alone could be cut short by the
  // deadline. On the throw, the destructor of `server_` kills the server.
  if (text.empty() || text.find('\n') == std::string::npos) throw std::runtime_error("Xvfb did not start");
  name_ = ":" + text.substr(0, text.find('\n'));
  setenv("DISPLAY", name_.c_str(), 1);
  // Opens a connection through DISPLAY, so it has to follow setenv.
  set_auto_repeat(false);
}

void VirtualDisplay::kill_server() {
  if (!server_) return;
  kill(server_->pid(), SIGKILL);
  server_->wait_for_exit(DEADLINE);
  // From here server_pid() gives -1 and the destructor has no server left to stop.
  server_.reset();
}

VirtualDisplay::~VirtualDisplay() {
  unsetenv("DISPLAY");
  if (!server_) return;
  // SIGTERM lets the server shut down in order. Should it outlast the deadline, Process's
  // destructor kills it when `server_` is destroyed.
  kill(server_->pid(), SIGTERM);
  server_->wait_for_exit(DEADLINE);
}

// --- windows and keys ---

std::optional<unsigned long> wait_for_window(const std::string& title, Milliseconds timeout) {
  // The title is placed in a regular expression anchored at both ends: "Untitled" does not match
  // "Untitled 2", while special characters in a title keep their pattern meaning.
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    // Only a mapped window can take the focus.
    const CommandResult found =
        run_command({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
    if (found.exit_code == 0 && !found.output.empty()) {
      // With several matches xdotool prints one id per line; stoul stops at the first newline and
      // so takes the first.
      const unsigned long window = std::stoul(found.output);
      run_xdotool({"windowmove", window_id(window), "0", "0"});
      return window;
    }
    std::this_thread::sleep_for(POLL_INTERVAL);
  }
  return std::nullopt;
}

bool focus(unsigned long window, Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    // With --sync xdotool returns only after the focus has changed. The timeout is checked between
    // attempts; a running one is bounded by run_command's own deadline.
    if (run_command({"xdotool", "windowfocus", "--sync", window_id(window)}).exit_code == 0) return true;
    std::this_thread::sleep_for(POLL_INTERVAL);
  }
  return false;
}

void type(const std::string& text) { run_xdotool({"type", "--delay", KEY_DELAY_MS, text}); }

void key(const std::string& keys) { press_keys(keys, KEY_DELAY_MS); }

void key_back_to_back(const std::string& keys) { press_keys(keys, "0"); }

// The key stays down until key_up is called with the same name. Unlike in key(), the string is
// passed whole and not split at spaces.
void key_down(const std::string& keys) { run_xdotool({"keydown", keys}); }
void key_up(const std::string& keys) { run_xdotool({"keyup", keys}); }

// Moving and clicking are chained in one xdotool call; --window makes the coordinates relative to
// the window.
void click(unsigned long window, int x, int y) {
  run_xdotool(
      {"mousemove", "--window", window_id(window), std::to_string(x), std::to_string(y), "click", "1"});
}

// Gives nothing both when xwd fails and when its output is not in the pixel layout that parse_xwd
// accepts.
std::optional<WindowDump> dump(unsigned long window) {
  const CommandResult result = run_command({"xwd", "-silent", "-id", window_id(window)});
  if (result.exit_code != 0) return std::nullopt;
  return parse_xwd(result.output);
}

std::optional<WindowDump> wait_for_dump(unsigned long window,
                                        const std::function<bool(const WindowDump&)>& wanted,
                                        Milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Tests the deadline last, so at least one dump is taken however short the timeout.
  do {
    std::optional<WindowDump> shown = dump(window);
    if (shown && wanted(*shown)) return shown;
    std::this_thread::sleep_for(POLL_INTERVAL);
  } while (Clock::now() < deadline);
  return std::nullopt;
}

// The predicate stores each screen before judging it, which is how the last one survives a failed
// wait. If no dump could be taken, the screen stays as default-constructed.
ScreenWait wait_for_screen(unsigned long window, const std::function<bool(const ScreenText&)>& wanted,
                           Milliseconds timeout) {
  ScreenWait wait;
  wait.found = wait_for_dump(
                   window,
                   [&](const WindowDump& shown) {
                     wait.screen = read_frame(shown.frame);
                     return wanted(wait.screen);
                   },
                   timeout)
                   .has_value();
  return wait;
}

void set_auto_repeat(bool on) {
  Display* display = open_display();
  if (on) {
    XAutoRepeatOn(display);
  } else {
    XAutoRepeatOff(display);
  }
  // Returns once the server has handled the request, so the setting is in force for the next key.
  XSync(display, False);
  XCloseDisplay(display);
}

// Sent with NoEventMask, the event goes to the client that created the window, whatever events
// that client selected.
void request_close(unsigned long window) {
  Display* display = open_display();
  XEvent event{};
  // XEvent is Xlib's union of every event; a client message is written
  // through its xclient member.
  // NOLINTBEGIN(cppcoreguidelines-pro-type-union-access)
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // NOLINTEND(cppcoreguidelines-pro-type-union-access)
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
}

void free_graphics_contexts_of(unsigned long window) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0)
    throw std::runtime_error("cannot connect to the test's X display");
  // A client's resources share the bits above the server's resource mask;
  // the window and its graphics contexts are among the first few it made.
  const std::uint32_t base =
      static_cast<std::uint32_t>(window) & ~xcb_get_setup(connection)->resource_id_mask;
  for (std::uint32_t id = base; id < base + OWN_RESOURCES_LOOKED_AT; ++id) {
    if (id != window) xcb_free_gc(connection, id);  // ids that are no GC fail for this client only
  }
  // A round trip, so that the frees reach the server first; xcb's replies are
  // released with free().
  // NOLINTNEXTLINE(*-no-malloc)
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  xcb_disconnect(connection);
}

void cover_and_uncover(unsigned long window) {
  Display* display = open_display();
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) != 0) {
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent window, but the cover is a child of
    // the root, so the window's origin is translated to root coordinates.
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    XSetWindowAttributes cover{};
    cover.override_redirect = True;  // mapped at once, where it is put
    cover.background_pixel = WhitePixel(display, DefaultScreen(display));
    const Window covering =
        XCreateWindow(display, attributes.root, x, y, static_cast<unsigned>(attributes.width),
                      static_cast<unsigned>(attributes.height), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &cover);
    XMapRaised(display, covering);
    // Makes sure that the server has mapped the cover before its removal is requested.
    XSync(display, False);
    XDestroyWindow(display, covering);
    XSync(display, False);
  }
  XCloseDisplay(display);
}

void destroy_window(unsigned long window) {
  Display* display = open_display();
  XDestroyWindow(display, window);
  XSync(display, False);
  XCloseDisplay(display);
}

KeyPressCounter::KeyPressCounter(unsigned long window) {
  Display* display = open_display();
  display_ = display;
  // One press per repeat and a single release, as the program sees them.
  XkbSetDetectableAutoRepeat(display, True, nullptr);
  // Event selections are kept per client, so this one leaves the program's own selection as it is.
  XSelectInput(display, window, KeyPressMask | KeyReleaseMask);
  // Once this returns the selection is in force, and keys pressed after construction are counted.
  XSync(display, False);
}

KeyPressCounter::~KeyPressCounter() { XCloseDisplay(static_cast<Display*>(display_)); }

// A held key that repeats twice arrives as press, press, press, release and gives 3; a release
// with no press before it gives 0. Events after that release stay queued for the next call,
// whereas presses counted before a timeout are dropped.
std::optional<int> KeyPressCounter::presses_until_release(Milliseconds timeout) {
  auto* display = static_cast<Display*>(display_);
  const auto deadline = Clock::now() + timeout;
  int presses = 0;
  while (Clock::now() < deadline) {
    // XNextEvent blocks on an empty queue; asking XPending first keeps the deadline effective.
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == KeyPress) ++presses;
      if (event.type == KeyRelease) return presses;
    }
    std::this_thread::sleep_for(EXIT_POLL_INTERVAL);
  }
  return std::nullopt;
}

}  // namespace rt::testing::x
