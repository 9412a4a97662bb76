// Measures the shipped game in a real window under Xvfb, beside a reference
// build of it and a minimal freeglut program, interleaved in one run so that
// the figures share the machine's state: processor time and wakeups (context
// switches of all threads) in every state in which the game waits; the X
// server's processor time at the prompt; key press to echo visible against
// the floor of one key read a frame, shown the frame after; start of the
// process to the first picture; resident memory at the prompt. Each program
// start gets an X server of its own. Figures, not pass or fail: the machine
// may be busy.
//
// The window is read straight from the server with XGetImage, which is much
// faster than a dump with xwd and so measures the program, not the reading.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/golden_texts.h"
#include "tests/window/x_session.h"

namespace {

using namespace rt::testing;
using namespace rt::testing::x;
using Clock = std::chrono::steady_clock;

constexpr int RUNS = 3;
constexpr int MEMORY_RUNS = 7;
constexpr int KEY_PRESSES = 24;  // a run, for each game
constexpr auto STATE_PERIOD = std::chrono::milliseconds(2500);
constexpr auto SETTLE = std::chrono::milliseconds(400);
constexpr double FRAME_MS = 1000.0 / 30.0;
constexpr int CELL_HEIGHT = 16;
constexpr int COUNTDOWN_ROW = 2;
constexpr int INTRO_ROW = 3;
constexpr int FIRST_PROMPT_ROW = 21;
constexpr int LAST_PROMPT_ROW = 23;
constexpr int LAST_ROW = 30;
constexpr double PERCENT = 100;
// Pauses between presses, spread so that presses fall anywhere in a frame.
constexpr int SHORTEST_GAP_MS = 80;
constexpr int GAP_SPREAD_MS = 97;
constexpr int GAP_STEP_MS = 37;
constexpr std::uint32_t MINIMAL_GREY = 0xAAAAAA;
const std::string& INTRO_FIRST_LINE = golden::INTRO.front();
const std::string& HELP_FIRST_LINE = golden::HELP.front();
const std::string& INVENTORY_FIRST_LINE = golden::INVENTORY.front();
using golden::END_PROMPT;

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
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;

  // Text rows first_row to last_row (counted from 1) as the window shows them.
  std::optional<ScreenText> read_rows(int first_row, int last_row) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window_, &attributes) == 0) return std::nullopt;
    const int top = (first_row - 1) * CELL_HEIGHT;
    const int height = (last_row - first_row + 1) * CELL_HEIGHT;
    if (top + height > attributes.height) return std::nullopt;
    XImage* image = XGetImage(display_, window_, 0, top, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    rt::Frame frame{attributes.width, height, {}, {}};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < attributes.width; ++x) {
        frame.pixels.push_back(0xFF000000U | static_cast<std::uint32_t>(XGetPixel(image, x, y)));
      }
    }
    XDestroyImage(image);
    return read_frame(frame);
  }

  std::optional<std::uint32_t> pixel(int x, int y) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window_, &attributes) == 0) return std::nullopt;
    if (x >= attributes.width || y >= attributes.height) return std::nullopt;
    XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    const auto value = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return value;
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

// --- processes as /proc shows them ---

std::vector<std::string> tasks(pid_t pid) {
  std::vector<std::string> found;
  DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') found.emplace_back(entry->d_name);
  }
  closedir(dir);
  return found;
}

std::string status_value(const std::string& path, const std::string& key) {
  std::ifstream status(path);
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key + ":", 0) == 0) return line.substr(key.size() + 1);
  }
  return "0";
}

// Processor time (from the scheduler, in nanoseconds) and context switches.
struct Usage {
  double cpu_ns = 0;
  double switches = 0;
};

Usage task_usage(pid_t pid, const std::string& task) {
  const std::string base = "/proc/" + std::to_string(pid) + "/task/" + task;
  Usage usage;
  std::ifstream schedstat(base + "/schedstat");
  schedstat >> usage.cpu_ns;
  usage.switches = std::stod(status_value(base + "/status", "voluntary_ctxt_switches")) +
                   std::stod(status_value(base + "/status", "nonvoluntary_ctxt_switches"));
  return usage;
}

// All threads, and the main thread alone (the game's window thread).
struct ProcessUsage {
  Usage all;
  Usage main;
};

ProcessUsage process_usage(pid_t pid) {
  ProcessUsage usage;
  for (const std::string& task : tasks(pid)) {
    const Usage one = task_usage(pid, task);
    usage.all.cpu_ns += one.cpu_ns;
    usage.all.switches += one.switches;
    if (task == std::to_string(pid)) usage.main = one;
  }
  return usage;
}

struct Rate {
  double cpu_percent = 0;
  double wakeups_per_second = 0;
};

Rate rate(const Usage& before, const Usage& after, double seconds) {
  return {(after.cpu_ns - before.cpu_ns) / 1e9 / seconds * PERCENT,
          (after.switches - before.switches) / seconds};
}

double resident_mb(pid_t pid) {
  std::istringstream value(status_value("/proc/" + std::to_string(pid) + "/status", "VmRSS"));
  double kb = 0;
  value >> kb;
  return kb / 1024;
}

// --- figures ---

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(std::lround(fraction * static_cast<double>(values.size() - 1)));
  return values[at];
}

std::string spread(const std::vector<double>& values, const char* format) {
  if (values.empty()) return "-";
  std::array<char, 128> text{};
  const std::string f = std::string(format) + " / " + format + " / " + format;
  std::snprintf(text.data(), text.size(), f.c_str(), *std::min_element(values.begin(), values.end()),
                percentile(values, 0.5), *std::max_element(values.begin(), values.end()));
  return text.data();
}

// What one game gave over all runs, by name of the figure.
struct Figures {
  std::map<std::string, std::vector<double>> values;
  std::vector<double> latencies;
  std::vector<double> excesses;
  void add(const std::string& name, double value) { values[name].push_back(value); }
};

template <typename Ready>
Clock::time_point poll_until(Ready ready, const char* what) {
  const auto deadline = Clock::now() + DEADLINE;
  while (Clock::now() < deadline) {
    if (ready()) return Clock::now();
  }
  give_up(std::string("timed out waiting for ") + what);
}

// The row of the prompt and the length of the echo behind it.
std::optional<std::pair<int, std::size_t>> prompt(const ScreenText& rows, int first_row) {
  for (int row = 1; row <= rows.rows; ++row) {
    const std::string text = rows.trimmed_row(row);
    if (text.rfind('>', 0) == 0)
      return std::pair{first_row + row - 1, text.size() <= 2 ? 0 : text.size() - 2};
  }
  return std::nullopt;
}

// --- one program start ---

double start_minimal(const std::string& path, Figures& figures) {
  VirtualDisplay display;
  const auto started = Clock::now();
  Process program({path});
  const std::optional<unsigned long> window = wait_for_window("Minimal");
  if (!window) give_up("no window from the minimal program");
  Observer observer(*window);
  const auto shown =
      poll_until([&] { return observer.pixel(320, 240) == MINIMAL_GREY; }, "the minimal picture");
  const double start_ms = milliseconds_between(started, shown);
  std::this_thread::sleep_for(SETTLE);
  figures.add("start to picture, ms", start_ms);
  figures.add("resident memory, MB", resident_mb(program.pid()));
  return start_ms;
}

class GameSession {
 public:
  GameSession(const std::string& path, Figures& figures) : figures_(figures) {
    const auto started = Clock::now();
    game_.emplace(std::vector<std::string>{path});
    const std::optional<unsigned long> window = wait_for_window("Untitled");
    if (!window) give_up("no window from " + path);
    window_ = *window;
    observer_.emplace(window_);
    const auto intro = poll_until(
        [&] {
          const std::optional<ScreenText> rows = observer_->read_rows(INTRO_ROW, INTRO_ROW);
          return rows && rows->trimmed_row(1) == INTRO_FIRST_LINE;
        },
        "the intro");
    start_ms_ = milliseconds_between(started, intro);
    figures_.add("start to picture, ms", start_ms_);
    if (!focus(window_)) give_up("the window never took the focus");
  }
  double start_ms() const { return start_ms_; }

  // Up to the prompt and its memory, which is all the memory-only run does.
  void reach_prompt() {
    measure_state("intro");
    key("space");
    wait_for_prompt(0);
    measure_state("prompt", true);
    figures_.add("resident memory, MB", resident_mb(game_->pid()));
  }

  void play() {
    reach_prompt();
    time_presses();
    key("Pause");
    measure_state("paused");
    key("a");  // ends the pause and is swallowed
    key("Return");
    wait_for_prompt(0);
    type("help");
    key("Return");
    wait_for_row(1, HELP_FIRST_LINE);
    measure_state("help, before its first key");
    key("a");
    measure_state("help, after its first key");
    key("a");
    wait_for_prompt(0);
    type("i");
    key("Return");
    wait_for_row(1, INVENTORY_FIRST_LINE);
    measure_state("inventory");
    key("a");
    wait_for_prompt(0);
    type("q");
    key("Return");
    wait_for_row(LAST_ROW, END_PROMPT);
    measure_state("end-of-program prompt");
    key("a");
    const std::optional<int> code = game_->wait_for_exit(DEADLINE);
    if (code != 0) give_up("the game did not end with 0");
  }

 private:
  void measure_state(const std::string& name, bool with_server = false) {
    std::this_thread::sleep_for(SETTLE);
    const ProcessUsage before = process_usage(game_->pid());
    const Usage server_before = process_usage(display_.server_pid()).all;
    const auto from = Clock::now();
    std::this_thread::sleep_for(STATE_PERIOD);
    const ProcessUsage after = process_usage(game_->pid());
    const Usage server_after = process_usage(display_.server_pid()).all;
    const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
    const Rate all = rate(before.all, after.all, seconds);
    figures_.add(name + ": CPU %", all.cpu_percent);
    figures_.add(name + ": wakeups/s", all.wakeups_per_second);
    if (!with_server) return;
    const Rate window = rate(before.main, after.main, seconds);
    figures_.add(name + ", window thread: CPU %", window.cpu_percent);
    figures_.add(name + ", window thread: wakeups/s", window.wakeups_per_second);
    figures_.add(name + ", X server: CPU %", rate(server_before, server_after, seconds).cpu_percent);
  }

  void wait_for_row(int row, const std::string& text) {
    poll_until(
        [&] {
          const std::optional<ScreenText> rows = observer_->read_rows(row, row);
          return rows && rows->trimmed_row(1) == text;
        },
        text.c_str());
  }

  void wait_for_prompt(std::size_t echo) {
    poll_until(
        [&] {
          const std::optional<ScreenText> rows = observer_->read_rows(FIRST_PROMPT_ROW, LAST_PROMPT_ROW);
          const auto found = rows ? prompt(*rows, FIRST_PROMPT_ROW) : std::nullopt;
          if (found) prompt_row_ = found->first;
          return found && found->second == echo;
        },
        "the prompt");
  }

  // Each press is timed from the moment our own connection sees it to the
  // first read of the window that shows its echo. Meanwhile the countdown's
  // changes mark when frames appear: the press's own frame is the first to
  // appear after it, and at the floor its echo appears one frame later.
  void time_presses() {
    observer_->key_pressed();
    for (int press = 1; press <= KEY_PRESSES; ++press) {
      std::string countdown = read_countdown();
      Process typist({"xdotool", "key", "a"});
      const auto pressed = poll_until([&] { return observer_->key_pressed(); }, "the key press");
      std::optional<Clock::time_point> next_frame;
      const auto echoed = poll_until(
          [&] {
            if (!next_frame) {
              const std::string now = read_countdown();
              if (now != countdown) next_frame = Clock::now();
            }
            const std::optional<ScreenText> row = observer_->read_rows(prompt_row_, prompt_row_);
            const auto found = row ? prompt(*row, prompt_row_) : std::nullopt;
            return found && found->second == static_cast<std::size_t>(press);
          },
          "the echo");
      figures_.latencies.push_back(milliseconds_between(pressed, echoed));
      if (next_frame) figures_.excesses.push_back(milliseconds_between(*next_frame, echoed) - FRAME_MS);
      typist.wait_for_exit(DEADLINE);
      std::this_thread::sleep_for(
          std::chrono::milliseconds(SHORTEST_GAP_MS + press * GAP_STEP_MS % GAP_SPREAD_MS));
    }
  }

  std::string read_countdown() {
    const std::optional<ScreenText> row = observer_->read_rows(COUNTDOWN_ROW, COUNTDOWN_ROW);
    return row ? row->row(1) : std::string();
  }

  Figures& figures_;
  VirtualDisplay display_;
  std::optional<Process> game_;
  unsigned long window_ = 0;
  std::optional<Observer> observer_;
  int prompt_row_ = FIRST_PROMPT_ROW;
  double start_ms_ = 0;
};

// The floor of key press to echo: a press waits for the next frame on the
// grid, U(0, P), and its echo is shown one frame later, + P.
std::pair<double, double> floor_median_p95() {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> phase(0, FRAME_MS);
  std::vector<double> samples(100000);
  for (double& sample : samples) sample = phase(random) + FRAME_MS;
  return {percentile(samples, 0.5), percentile(samples, 0.95)};
}

void print_row(const std::string& name, const std::vector<std::string>& names,
               const std::vector<Figures>& all, const char* format) {
  std::printf("  %-46s", name.c_str());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto found = all[i].values.find(name);
    std::printf(" | %-26s", found == all[i].values.end() ? "-" : spread(found->second, format).c_str());
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  // --memory: only as far as the prompt and its resident memory, in more
  // runs, for quick turns while working on memory.
  const bool memory_only = argc > 1 && std::string(argv[1]) == "--memory";
  if (memory_only) {
    --argc;
    ++argv;
  }
  if (argc < 3 || argc > 4) give_up("usage: window_measure [--memory] MINIMAL_PROGRAM GAME [REFERENCE_GAME]");
  const int runs = memory_only ? MEMORY_RUNS : RUNS;
  const std::string minimal = argv[1];
  std::vector<std::string> games{argv[2]};
  std::vector<std::string> names{"game"};
  if (argc == 4) {
    games.emplace_back(argv[3]);
    names.emplace_back("reference");
  }
  names.emplace_back("minimal freeglut");
  std::vector<Figures> figures(names.size());
  Figures& minimal_figures = figures.back();

  for (int run = 0; run < runs; ++run) {
    const double minimal_ms = start_minimal(minimal, minimal_figures);
    for (std::size_t k = 0; k < games.size(); ++k) {
      // Interleaved, in turns, so that neither game always runs first.
      const std::size_t g = (k + static_cast<std::size_t>(run)) % games.size();
      GameSession session(games[g], figures[g]);
      figures[g].add("start to picture / minimal's, same run", session.start_ms() / minimal_ms);
      if (memory_only) {
        session.reach_prompt();
      } else {
        session.play();
      }
      std::fprintf(stderr, "run %d: %s done\n", run + 1, names[g].c_str());
    }
  }
  for (std::size_t g = 0; g < games.size(); ++g) {
    figures[g].add("resident memory above minimal's, MB",
                   percentile(figures[g].values["resident memory, MB"], 0.5) -
                       percentile(minimal_figures.values["resident memory, MB"], 0.5));
  }

  std::printf("%d runs; each figure min / median / max over the runs; processor time in %% of one core\n",
              runs);
  std::printf("  %-46s", "");
  for (const std::string& name : names) std::printf(" | %-26s", name.c_str());
  std::printf("\n");
  const std::vector<const char*> states = {"intro",
                                           "prompt",
                                           "paused",
                                           "help, before its first key",
                                           "help, after its first key",
                                           "inventory",
                                           "end-of-program prompt"};
  for (const char* state : states) {
    if (memory_only && !figures[0].values.contains(std::string(state) + ": CPU %")) continue;
    print_row(std::string(state) + ": CPU %", names, figures, "%.2f");
    print_row(std::string(state) + ": wakeups/s", names, figures, "%.0f");
  }
  print_row("prompt, window thread: CPU %", names, figures, "%.2f");
  print_row("prompt, window thread: wakeups/s", names, figures, "%.0f");
  print_row("prompt, X server: CPU %", names, figures, "%.2f");
  print_row("start to picture, ms", names, figures, "%.1f");
  print_row("start to picture / minimal's, same run", names, figures, "%.3f");
  print_row("resident memory, MB", names, figures, "%.2f");
  print_row("resident memory above minimal's, MB", names, figures, "%.2f");
  if (memory_only) return 0;

  const auto [floor_median, floor_p95] = floor_median_p95();
  std::printf("key press to echo visible (floor U(0, P) + P, P = %.1f ms: median %.1f ms, p95 %.1f ms)\n",
              FRAME_MS, floor_median, floor_p95);
  for (std::size_t g = 0; g < games.size(); ++g) {
    const Figures& f = figures[g];
    std::printf(
        "  %-10s %zu presses: median %.1f ms, p95 %.1f ms, fastest %.1f, slowest %.1f; excess over its own "
        "frame + P: median %.1f ms (%zu presses with a frame seen)\n",
        names[g].c_str(), f.latencies.size(), percentile(f.latencies, 0.5), percentile(f.latencies, 0.95),
        *std::min_element(f.latencies.begin(), f.latencies.end()),
        *std::max_element(f.latencies.begin(), f.latencies.end()), percentile(f.excesses, 0.5),
        f.excesses.size());
  }
  return 0;
}
