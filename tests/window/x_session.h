#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/frame.h"
#include "tests/support/screen_reader.h"

// Driving a real window from a test: a virtual X server, child processes,
// xdotool for focus and typing, xwd for dumps of the window, and a little
// Xlib of our own for what those tools do not offer. Every wait polls for what
// it expects until a generous deadline, so that a loaded machine makes a test
// slower, not flaky.
namespace rt::testing::x {

using Milliseconds = std::chrono::milliseconds;
inline constexpr Milliseconds DEADLINE{30000};

// The exit code that Process reads for a death by a signal: this + the signal.
inline constexpr int SIGNAL_EXIT_BASE = 128;

// A child process, killed and reaped when the object goes.
class Process {
 public:
  // argv[0] is looked up in PATH; the child inherits the environment and,
  // unless `actions` say otherwise, the standard streams.
  explicit Process(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions = nullptr);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // The exit code once the process has exited within `timeout`; nothing if it
  // is still running. A death by a signal reads as SIGNAL_EXIT_BASE + the
  // signal.
  std::optional<int> wait_for_exit(Milliseconds timeout);
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
};

struct CommandResult {
  int exit_code = -1;  // -1: killed at the deadline
  std::string output;
};
// Runs a command to its end and returns what it wrote to standard output
// (and standard error, with `with_errors`).
CommandResult run_command(const std::vector<std::string>& argv, bool with_errors = false,
                          Milliseconds timeout = DEADLINE);

// An Xvfb server on a display number it picks itself, named in DISPLAY for
// this process and its children while the object lives. Its keyboard starts
// without auto-repeat: on a loaded machine xdotool may stall between a press
// and its release for longer than the repeat delay, and the server would then
// type the key twice.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  const std::string& name() const { return name_; }
  pid_t server_pid() const { return server_ ? server_->pid() : -1; }
  // Kills the server at once, as a crash would, without telling its clients.
  void kill_server();

 private:
  std::optional<Process> server_;
  std::string name_;
};

// What a dump of a window shows.
struct WindowDump {
  int window_width = 0;  // the window's own size, as the dump reports it
  int window_height = 0;
  Frame frame;  // its pixels as 32-bit colours, like the run-time's frames
};

// The window named `title` once it is on the screen, moved to the top left corner:
// with no window manager a window may stand partly off the screen, where no
// dump can see it.
std::optional<unsigned long> wait_for_window(const std::string& title, Milliseconds timeout = DEADLINE);
// Gives the window the keyboard focus (there is no window manager to do it).
bool focus(unsigned long window, Milliseconds timeout = DEADLINE);
// Types the text on the focused window, one key after another.
void type(const std::string& text);
// Presses and releases keys by their keysym names ("Return", "Pause", "ctrl+Pause").
void key(const std::string& keys);
// The same with no pause between the keys, as fast as the server takes them.
void key_back_to_back(const std::string& keys);
void key_down(const std::string& keys);
void key_up(const std::string& keys);
// Turns the server's auto-repeat of held keys on or off, for every key.
void set_auto_repeat(bool on);
// Clicks the left mouse button at the window's pixel (x, y).
void click(unsigned long window, int x, int y);

std::optional<WindowDump> dump(unsigned long window);

// The first dump of the window that satisfies `wanted` within the timeout.
std::optional<WindowDump> wait_for_dump(unsigned long window,
                                        const std::function<bool(const WindowDump&)>& wanted,
                                        Milliseconds timeout = DEADLINE);

// The first screen read off the window that satisfies `wanted` within the
// timeout, or, failing that, the last screen read.
struct ScreenWait {
  bool found = false;
  ScreenText screen;
};
ScreenWait wait_for_screen(unsigned long window, const std::function<bool(const ScreenText&)>& wanted,
                           Milliseconds timeout = DEADLINE);

// Asks the window to close as a window manager's close button does, with a
// WM_DELETE_WINDOW client message.
void request_close(unsigned long window);
// Lays a white window of another client over the whole window and takes it
// away again: the window's contents are lost and it gets an exposure.
void cover_and_uncover(unsigned long window);
// Destroys the window from another client, as a window manager's kill tool
// or a script may.
void destroy_window(unsigned long window);
// Frees, from another client, every graphics context among the first
// resources of the client that owns the window, which X lets any client do:
// that client's next drawing request then fails with an X error.
void free_graphics_contexts_of(unsigned long window);

// Counts the key presses that reach a window, seen from a connection of our
// own, which sees the same events as the program's.
class KeyPressCounter {
 public:
  explicit KeyPressCounter(unsigned long window);
  ~KeyPressCounter();
  KeyPressCounter(const KeyPressCounter&) = delete;
  KeyPressCounter& operator=(const KeyPressCounter&) = delete;
  // The presses seen up to the first release; nothing if no release came
  // within the timeout.
  std::optional<int> presses_until_release(Milliseconds timeout = DEADLINE);

 private:
  void* display_ = nullptr;
};

}  // namespace rt::testing::x
