#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/host.h"
#include "runtime/keyboard.h"
#include "runtime/runtime_for_hosts.h"

// The simulation host: the run-time on one thread in virtual time, for tests.
//
// The program runs on the caller's thread. Sleeps advance virtual time; the
// housekeeping pass runs on the virtual 32 ms grid while the program sleeps.
// Keys come from a script, in bursts, and go through the same translation as
// a real window's keys. A burst is delivered either when the program next
// waits for input, or at a virtual time, whatever the program is doing then.
//
// "Waits for input" is one of two facts the program shows, never a guess from
// time that passed:
// - It parks in wait_for_input: its key wait found nothing. The wait delivers
//   the next burst if that is untimed, or lets virtual time jump to the next
//   timed burst (or the wait's deadline), so that a ten-minute wait costs no
//   real time; when the script has nothing more, the run ends with
//   WAITING_FOR_INPUT.
// - It sleeps, a read of the KeyEventQueue has found it empty since the last
//   burst, the window shows the page as it stands and no presentation switch
//   is pending. That is the command editor, which never parks: it sleeps
//   between frames and takes one code a frame, so an empty read means it has
//   taken all that the last burst brought, and a person types the next thing
//   once the screen shows what the program made of it. While a switch is
//   pending, the editor's frame is not on the screen yet.
// Neither can happen inside the editor's flush: it neither sleeps nor parks,
// so no burst lands between its passes.
namespace rt {
class Runtime;
}  // namespace rt

namespace rt::sim {

class Script {
 public:
  // Each of these adds one burst, delivered when the program next waits for
  // input after the previous burst.
  Script& keys(std::vector<KeyStroke> strokes);
  Script& press(unsigned char character) { return keys({KeyStroke::press(character)}); }
  Script& release(unsigned char character) { return keys({KeyStroke::release(character)}); }
  Script& press(NamedKey key) { return keys({KeyStroke::press(key)}); }
  Script& release(NamedKey key) { return keys({KeyStroke::release(key)}); }
  // A press and its release.
  Script& tap(unsigned char character);
  Script& tap(NamedKey key);
  // Taps every character of `text`, as one burst: '\r' is Enter, '\b'
  // Backspace; letters are delivered as typed (the window system has already
  // applied Shift and Caps Lock).
  Script& type(std::string_view text);
  Script& close_window();

  // The next burst comes `milliseconds` of virtual time after the previous one
  // was delivered (after the start, for the first), whether or not the program
  // waits for input then.
  Script& after(std::int64_t milliseconds);
  // Lets `milliseconds` of virtual time pass after the previous burst before
  // the run may end for want of input.
  Script& idle(std::int64_t milliseconds);

  struct Burst {
    enum class Kind : std::uint8_t { KEYS, CLOSE_WINDOW, NOTHING };
    Kind kind = Kind::KEYS;
    std::vector<KeyStroke> strokes;
    std::optional<std::int64_t> delay_ms;  // set: a timed burst
  };

 private:
  // The host takes the bursts out, oldest first, as it delivers them.
  friend class SimHost;
  Script& add(Burst burst);
  std::deque<Burst> bursts_;
  std::optional<std::int64_t> pending_delay_ms_;
};

struct Options {
  // Local time of day when the run starts: noon unless a test says otherwise.
  std::int64_t time_of_day_at_start_ms = 12LL * 3600 * 1000;
  // Virtual time after which a run is cut off, in case a program never waits.
  std::int64_t time_limit_ms = 6LL * 3600 * 1000;
  // Answers to failure reports, in order; when they run out, the answer is
  // to go on.
  std::deque<bool> failure_answers;
};

enum class Outcome : std::uint8_t {
  EXITED,             // the program ended; exit_code says how
  WAITING_FOR_INPUT,  // the script ran out while the program waited for input
  TIME_LIMIT,         // Options::time_limit_ms passed
};

struct RunResult {
  Outcome outcome = Outcome::EXITED;
  int exit_code = 0;
  std::int64_t elapsed_ms = 0;
};

class SimHost final : public Host {
 public:
  explicit SimHost(Script script = {}, Options options = {});
  ~SimHost() override;
  SimHost(const SimHost&) = delete;
  SimHost& operator=(const SimHost&) = delete;

  // Runs `program` on this thread on a fresh run-time. May be called once.
  RunResult run(const std::function<void()>& program);

  // The whole run-time as the program left it, for tests that look inside it
  // (valid after run()). The host itself uses only RuntimeForHosts.
  Runtime& runtime();
  std::int64_t now_ms() const { return now_ms_; }

  // Every frame the run-time presents, manual or automatic, as it is shown.
  void on_frame(std::function<void(const Frame&)> observer) { frame_observer_ = std::move(observer); }
  std::size_t frames_shown() const { return frames_shown_; }
  const std::vector<Failure>& failures_reported() const { return failures_; }

  // Host
  std::int64_t milliseconds_since_start() override { return now_ms_; }
  std::int64_t time_of_day_at_start_ms() override { return options_.time_of_day_at_start_ms; }
  void sleep_milliseconds(int milliseconds) override;
  void yield() override {}
  void wait_for_input(std::int64_t until_ms) override;
  void wake_program_thread() override { woken_ = true; }
  void show_frame(const Frame& frame) override;
  bool ask_continue_after_failure(const Failure& failure) override;
  void show_critical_failure(const Failure& failure) override;
  [[noreturn]] void park_program_thread() override;

 private:
  // Moves virtual time to target_ms, delivering the timed bursts and running
  // the housekeeping passes that fall due on the way. A jump over a stretch in
  // which the program is parked runs one housekeeping pass at the end: the
  // page cannot change while nobody draws on it.
  void advance_to(std::int64_t target_ms, bool program_is_parked);
  void deliver_front_burst();
  std::optional<std::int64_t> front_burst_due_ms() const;
  // True when the next burst is due once the program waits for input.
  bool untimed_burst_next() const;
  // The command editor's sign of waiting (see above).
  bool paced_loop_caught_up() const;

  Script script_;
  Options options_;
  std::unique_ptr<RuntimeForHosts> runtime_;
  std::int64_t now_ms_ = 0;
  std::int64_t next_housekeeping_ms_ = HOUSEKEEPING_PERIOD_MS;
  std::int64_t last_burst_ms_ = 0;
  std::uint64_t empty_reads_at_last_burst_ = 0;
  bool woken_ = false;  // a wake since the last wait_for_input returned
  std::function<void(const Frame&)> frame_observer_;
  std::size_t frames_shown_ = 0;
  std::vector<Failure> failures_;
};

}  // namespace rt::sim
