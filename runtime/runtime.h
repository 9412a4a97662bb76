#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/exit_codes.h"
#include "runtime/frame_builder.h"
#include "runtime/host.h"
#include "runtime/key_queues.h"
#include "runtime/keyboard.h"
#include "runtime/runtime_for_hosts.h"
#include "runtime/screen.h"

namespace rt {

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
// side (keys, housekeeping, stop) through RuntimeForHosts, whose members are
// described there. Tests of the run-time use the rest as well.
//
// Threads: the program thread runs the program and every api.h operation; the
// window thread delivers keys; the housekeeping thread calls
// housekeeping_tick(). They share only atomics and the two lock-free key
// queues: the run-time takes no locks.
class Runtime final : public RuntimeForHosts {
 public:
  explicit Runtime(Host& host);
  ~Runtime() override;
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The run-time the api.h operations act on: the one constructed last. One
  // process runs one program; tests run one simulated program after another.
  // Throws std::logic_error when there is none.
  static Runtime& current();

  // --- RuntimeForHosts ---
  void reserve_frames() override { frames_.reserve_largest(); }
  void deliver_key(const KeyStroke& stroke) override;
  void request_stop() override;
  bool stop_requested() const override { return stop_requested_.load(std::memory_order_acquire); }
  bool finished() const override { return finished_.load(std::memory_order_acquire); }
  int exit_code() const override { return exit_code_.load(std::memory_order_acquire); }
  Presentation presentation() const override { return presentation_.load(std::memory_order_acquire); }
  void housekeeping_tick() override;
  [[noreturn]] void raise_critical_failure(const Failure& failure) override;
  std::uint64_t key_event_reads_found_empty() const override { return empty_key_event_reads_; }
  bool displayed_page_shown() const override { return frames_.shows(screen_.displayed()); }

  // Any thread.
  bool paused() const { return paused_.load(std::memory_order_acquire); }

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
  // Failure 5: an operation was given an argument it cannot take.
  void raise_illegal_function_call(int line);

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
