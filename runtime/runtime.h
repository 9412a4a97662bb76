#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/exit_codes.h"
#include "runtime/frame.h"
#include "runtime/host.h"
#include "runtime/key_queues.h"
#include "runtime/keyboard.h"
#include "runtime/screen.h"

namespace rt {

// How frames reach the window.
enum class Presentation : std::uint8_t {
  AUTOMATIC,         // the housekeeping thread turns page 0 into a frame by itself
  SWITCH_REQUESTED,  // present_frame waits for the housekeeping thread's last frame
  MANUAL,            // only frames that the program presents reach the window
};

inline constexpr int HOUSEKEEPING_PERIOD_MS = 32;

// Empty polls of the TypeAheadBuffer in a row that only yield; the next one
// parks. A loop that only empties the queues must never park: the command
// editor's flush makes at most 4 empty polls in a row before it ends (a code
// taken from the KeyEventQueue counts as input found, so the count starts
// afresh in every pass that finds one: two polls in the pass whose code was
// the last, two in the pass that finds nothing and ends). The margin covers a
// few empty polls a program may make just before it.
inline constexpr int SPIN_POLLS = 16;

// The text-screen run-time: the screen, the key queues, the clock, the
// presentation of frames and the control of the program thread. The program
// reaches it through the free functions of api.h; the host drives the other
// side (keys, housekeeping, stop) through the members below.
//
// Threads: the program thread runs the program and every api.h operation; the
// window thread delivers keys; the housekeeping thread calls
// housekeeping_tick(). They share only atomics and the two lock-free key
// queues: the run-time takes no locks.
class Runtime {
 public:
  explicit Runtime(Host& host);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The run-time the api.h operations act on: the one constructed last. One
  // process runs one program; tests run one simulated program after another.
  static Runtime& current();

  // --- the window thread ---
  // One key press or release, through the one key translation. Wakes the
  // program thread once the key is in the queues.
  void deliver_key(const KeyStroke& stroke);

  // --- any thread ---
  // Window closed or Ctrl+Break: the program stops at its next checkpoint, and
  // a parked wait wakes for it.
  void request_stop();
  bool stop_requested() const { return stop_requested_.load(std::memory_order_acquire); }
  bool paused() const { return paused_.load(std::memory_order_acquire); }
  // Set once the program has ended; exit_code() is valid from then on.
  bool finished() const { return finished_.load(std::memory_order_acquire); }
  int exit_code() const { return exit_code_.load(std::memory_order_acquire); }
  Presentation presentation() const { return presentation_.load(std::memory_order_acquire); }

  // --- the housekeeping thread ---
  // One pass, about every HOUSEKEEPING_PERIOD_MS: while presentation is
  // automatic, turns page 0 into a frame; when present_frame has asked for
  // manual presentation, turns page 0 into a frame once more and grants it.
  void housekeeping_tick();
  // Before the threads start: room for the largest frame, so that
  // housekeeping_tick() and present_frame() do not allocate.
  void reserve_frames() { frames_.reserve_largest(); }

  // --- the program thread (behind api.h, which checks the arguments) ---
  Host& host() { return host_; }
  Screen& screen() { return screen_; }
  KeyEventQueue& key_events() { return key_events_; }
  TypeAheadBuffer& type_ahead() { return type_ahead_; }

  int read_key_event();
  // Never waits for a key, but a poll that finds the TypeAheadBuffer empty
  // after SPIN_POLLS such polls in a row parks the program thread until
  // something arrives (see runtime.cpp), then returns "".
  std::string read_key_string();
  void sleep_until_key();
  double time_of_day_seconds(double accuracy);
  void limit_rate(double frames_per_second);
  void present_frame();
  void enable_auto_display();
  void checkpoint() {
    if (event_flag_.load(std::memory_order_acquire)) service_statement_boundary();
  }
  void service_statement_boundary();
  [[noreturn]] void end_program();
  // A failure the program can go on after, if the user says so.
  void raise_failure(Failure failure);
  // How many reads of the KeyEventQueue have found it empty: lets the
  // simulation host tell that a paced loop has caught up with the keys.
  std::uint64_t key_event_reads_found_empty() const { return empty_key_event_reads_; }
  // True when the last frame handed to the host shows the displayed page as
  // it is now. Only for a host that runs every thread on one, as the
  // simulation host does: elsewhere the housekeeping thread may be building.
  bool displayed_page_shown() const { return frames_.shows(screen_.displayed()); }
  // Failure 5: an operation was given an argument it cannot take.
  void raise_illegal_function_call(int line);
  // A failure after which the program cannot go on.
  [[noreturn]] void raise_critical_failure(Failure failure);

 private:
  [[noreturn]] void finish(int exit_code);
  void publish_frame();
  // Pause, Ctrl+Break and the press that ends a pause act at once and reach
  // neither queue: true when `meaning` was one of them.
  bool act_before_the_queues(const KeyMeaning& meaning);
  void raise_event_flag();

  Host& host_;
  Screen screen_;
  KeyEventQueue key_events_;
  TypeAheadBuffer type_ahead_;
  FrameBuilder frames_;  // used by one thread at a time, as presentation_ decides

  std::int64_t time_of_day_at_start_ms_;
  std::optional<double> schedule_ms_;  // limit_rate's grid, one for the process

  std::atomic<Presentation> presentation_{Presentation::AUTOMATIC};
  // Raised whenever the program thread has something to act on at its next
  // checkpoint: a pause, a stop or a failure.
  std::atomic<bool> event_flag_{false};
  std::atomic<bool> paused_{false};
  std::atomic<bool> stop_requested_{false};
  std::atomic<bool> key_pressed_{false};  // the key-press signal of sleep_until_key
  std::atomic<bool> finished_{false};
  std::atomic<int> exit_code_{0};
  std::optional<Failure> pending_failure_;  // program thread only
  // Polls of the TypeAheadBuffer in a row that found nothing; program thread only.
  int empty_polls_ = 0;
  std::uint64_t empty_key_event_reads_ = 0;  // program thread only
};

}  // namespace rt
