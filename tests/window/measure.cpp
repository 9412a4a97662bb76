// Measures the shipped game in a real window under Xvfb, in one run: the time
// from the start of the process to the intro on the screen; the time from a
// key press to its echo at the prompt, over many presses; the processor time
// the process takes while it waits, at the intro and at the prompt; and its
// peak resident memory. Figures, not pass or fail: the machine may be busy.
//
// The window is read straight from the server with XGetImage, which is much
// faster than a dump with xwd and so measures the program, not the reading.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/window/x_session.h"

namespace {

using namespace rt::testing;
using namespace rt::testing::x;
using Clock = std::chrono::steady_clock;

constexpr int KEY_PRESSES = 50;
constexpr auto IDLE_PERIOD = std::chrono::seconds(10);
constexpr int CELL_HEIGHT = 16;
constexpr int INTRO_ROW = 3;
constexpr int FIRST_PROMPT_ROW = 21;
constexpr int LAST_PROMPT_ROW = 23;
constexpr int PERCENT = 100;
constexpr double PERCENTILE_95 = 0.95;
// Pauses between presses, spread so that presses fall anywhere in a frame.
constexpr int SHORTEST_GAP_MS = 80;
constexpr int GAP_SPREAD_MS = 97;
constexpr int GAP_STEP_MS = 37;
const char* const INTRO_FIRST_LINE =
    "Well, wasn't it a wonderful night of trick or treating? You have a bag of";

double milliseconds_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

[[noreturn]] void give_up(const std::string& why) {
  std::fprintf(stderr, "measure: %s\n", why.c_str());
  std::exit(1);
}

// A connection of our own: reads the window's pixels and sees its key presses.
class Observer {
 public:
  explicit Observer(unsigned long window) : display_(XOpenDisplay(nullptr)), window_(window) {
    if (display_ == nullptr) give_up("cannot open the display");
    XkbSetDetectableAutoRepeat(display_, True, nullptr);
    XSelectInput(display_, window_, KeyPressMask);
    XSync(display_, False);
  }
  ~Observer() { XCloseDisplay(display_); }

  // Text rows first_row to last_row (counted from 1) as the window shows them.
  std::optional<ScreenText> read_rows(int first_row, int last_row) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window_, &attributes)) return std::nullopt;
    const int top = (first_row - 1) * CELL_HEIGHT;
    const int height = (last_row - first_row + 1) * CELL_HEIGHT;
    if (top + height > attributes.height) return std::nullopt;
    XImage* image = XGetImage(display_, window_, 0, top, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    rt::Frame frame{attributes.width, height, {}, {}};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < attributes.width; ++x) {
        frame.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(XGetPixel(image, x, y)));
      }
    }
    XDestroyImage(image);
    return read_frame(frame);
  }

  // Whether a key press reached the window since the last look.
  bool key_pressed() {
    bool pressed = false;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      pressed = pressed || event.type == KeyPress;
    }
    return pressed;
  }

 private:
  Display* display_;
  unsigned long window_;
};

// Processor time of a process so far, in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::vector<std::string> field;
  for (std::string f; fields >> f;) field.push_back(f);
  // After the name: state is field 3 of the file, utime 14 and stime 15.
  constexpr std::size_t UTIME = 14 - 3;
  constexpr std::size_t STIME = 15 - 3;
  return static_cast<double>(std::stoll(field[UTIME]) + std::stoll(field[STIME])) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string status_line(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key + ":", 0) == 0) return line.substr(key.size() + 1);
  }
  return "?";
}

double idle_cpu_percent(pid_t pid) {
  const double before = cpu_seconds(pid);
  std::this_thread::sleep_for(IDLE_PERIOD);
  return (cpu_seconds(pid) - before) / std::chrono::duration<double>(IDLE_PERIOD).count() * PERCENT;
}

// The row of the prompt and the length of the echo behind it.
std::optional<std::pair<int, std::size_t>> prompt(const ScreenText& rows, int first_row) {
  for (int row = 1; row <= rows.rows; ++row) {
    const std::string text = rows.trimmed_row(row);
    if (text.rfind(">", 0) == 0)
      return std::pair{first_row + row - 1, text.size() <= 2 ? 0 : text.size() - 2};
  }
  return std::nullopt;
}

template <typename Ready>
Clock::time_point poll_until(Ready ready, const char* what) {
  const auto deadline = Clock::now() + DEADLINE;
  while (Clock::now() < deadline) {
    if (ready()) return Clock::now();
  }
  give_up(std::string("timed out waiting for ") + what);
}

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) give_up("usage: window_measure PATH_TO_GAME");
  VirtualDisplay display;

  const auto started = Clock::now();
  Process game({argv[1]});
  const std::optional<unsigned long> window = wait_for_window("Untitled");
  if (!window) give_up("no window");
  Observer observer(*window);
  const auto intro_visible = poll_until(
      [&] {
        const std::optional<ScreenText> rows = observer.read_rows(INTRO_ROW, INTRO_ROW);
        return rows && rows->trimmed_row(1) == INTRO_FIRST_LINE;
      },
      "the intro");
  const double start_ms = milliseconds_between(started, intro_visible);
  if (!focus(*window)) give_up("the window never took the focus");
  const double intro_cpu = idle_cpu_percent(game.pid());

  key("space");
  int prompt_row = 0;
  poll_until(
      [&] {
        const std::optional<ScreenText> rows = observer.read_rows(FIRST_PROMPT_ROW, LAST_PROMPT_ROW);
        const auto found = rows ? prompt(*rows, FIRST_PROMPT_ROW) : std::nullopt;
        if (found) prompt_row = found->first;
        return found.has_value();
      },
      "the prompt");
  observer.key_pressed();

  std::vector<double> latencies;
  for (int press = 1; press <= KEY_PRESSES; ++press) {
    // xdotool runs beside the polling: its press is timed as our own
    // connection receives it, not when xdotool is done with the release.
    Process typist({"xdotool", "key", "a"});
    const auto pressed = poll_until([&] { return observer.key_pressed(); }, "the key press");
    const auto echoed = poll_until(
        [&] {
          const std::optional<ScreenText> row = observer.read_rows(prompt_row, prompt_row);
          const auto found = row ? prompt(*row, prompt_row) : std::nullopt;
          return found && found->second == static_cast<std::size_t>(press);
        },
        "the echo");
    latencies.push_back(milliseconds_between(pressed, echoed));
    typist.wait_for_exit(DEADLINE);
    std::this_thread::sleep_for(
        std::chrono::milliseconds(SHORTEST_GAP_MS + press * GAP_STEP_MS % GAP_SPREAD_MS));
  }
  const double prompt_cpu = idle_cpu_percent(game.pid());
  const std::string peak_rss = status_line(game.pid(), "VmHWM");

  request_close(*window);
  const std::optional<int> exit_code = game.wait_for_exit(DEADLINE);

  std::printf("start of the process to the intro visible: %.0f ms\n", start_ms);
  std::printf(
      "key press to echo visible, over %d presses: median %.1f ms, 95th percentile %.1f ms, "
      "fastest %.1f ms, slowest %.1f ms\n",
      KEY_PRESSES, percentile(latencies, 0.5), percentile(latencies, PERCENTILE_95),
      *std::min_element(latencies.begin(), latencies.end()),
      *std::max_element(latencies.begin(), latencies.end()));
  std::printf(
      "processor time over %lld s: idle at the prompt %.1f%% of one core, "
      "waiting for a key at the intro %.1f%%\n",
      static_cast<long long>(IDLE_PERIOD.count()), prompt_cpu, intro_cpu);
  std::printf("peak resident memory:%s\n", peak_rss.c_str());
  std::printf("exit code after closing the window: %s\n",
              exit_code ? std::to_string(*exit_code).c_str() : "none");
  return 0;
}
