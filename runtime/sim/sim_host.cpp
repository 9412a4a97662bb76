/*
 * Runs a program against a fresh run-time on the caller's thread, with a virtual clock that moves
 * only in advance_to. The run-time calls back into sleep_milliseconds and wait_for_input, and
 * these hand out the script's bursts and move the clock, running the housekeeping passes that fall
 * due. A run that does not end by the program's return ends by an exception thrown from one of the
 * host's callbacks and caught in run(), so the program must let ProgramParked and RunCutOff pass
 * through its stack.
 */
#include "runtime/sim/sim_host.h"

#include <algorithm>
#include <utility>

// Only for runtime(), which hands tests the whole run-time; the host's own
// work goes through RuntimeForHosts.
#include "runtime/runtime.h"

namespace rt::sim {
namespace {

// Thrown through the program's stack to hand control back to run().
struct ProgramParked {};
// Thrown when the host itself ends the run; run() takes over the outcome and leaves exit_code at
// 0.
struct RunCutOff {
  Outcome outcome;
};

}  // namespace

// --- Script ---

Script& Script::add(Burst burst) {
  // Taking the delay also clears it, so it applies to one burst: after(100).tap('a').tap('b')
  // times 'a' and leaves 'b' untimed.
  burst.delay_ms = std::exchange(pending_delay_ms_, std::nullopt);
  bursts_.push_back(std::move(burst));
  return *this;
}

Script& Script::keys(std::vector<KeyStroke> strokes) {
  return add({Burst::Kind::KEYS, std::move(strokes), {}});
}

Script& Script::tap(unsigned char character) {
  return keys({KeyStroke::press(character), KeyStroke::release(character)});
}

Script& Script::tap(NamedKey key) { return keys({KeyStroke::press(key), KeyStroke::release(key)}); }

Script& Script::type(std::string_view text) {
  std::vector<KeyStroke> strokes;
  for (const char c : text) {
    strokes.push_back(KeyStroke::press(static_cast<unsigned char>(c)));
    strokes.push_back(KeyStroke::release(static_cast<unsigned char>(c)));
  }
  return keys(std::move(strokes));
}

Script& Script::close_window() { return add({Burst::Kind::CLOSE_WINDOW, {}, {}}); }

Script& Script::after(std::int64_t milliseconds) {
  // Delays add up until a burst takes them: after(100).idle(50) gives a burst due after 150 ms.
  pending_delay_ms_ = pending_delay_ms_.value_or(0) + milliseconds;
  return *this;
}

Script& Script::idle(std::int64_t milliseconds) {
  after(milliseconds);
  return add({Burst::Kind::NOTHING, {}, {}});
}

// --- SimHost ---

SimHost::SimHost(Script script, Options options) : script_(std::move(script)), options_(std::move(options)) {}

SimHost::~SimHost() = default;

Runtime& SimHost::runtime() { return dynamic_cast<Runtime&>(*runtime_); }

RunResult SimHost::run(const std::function<void()>& program) {
  runtime_ = make_runtime(*this);
  RunResult result;
  try {
    // Delivers bursts due at time 0, such as one added by after(0), before the program's first
    // statement.
    advance_to(0, false);
    program();
    // A program that returns has ended as well as one that calls end_program.
    result.outcome = Outcome::EXITED;
  } catch (const ProgramParked&) {
    result.outcome = Outcome::EXITED;
    result.exit_code = runtime_->exit_code();
  } catch (const RunCutOff& cut) {
    result.outcome = cut.outcome;
  }
  result.elapsed_ms = now_ms_;
  return result;
}

// Empty both for an exhausted script and for an untimed front burst; callers that must tell them
// apart ask untimed_burst_next() first.
std::optional<std::int64_t> SimHost::front_burst_due_ms() const {
  if (script_.bursts_.empty()) return std::nullopt;
  const std::optional<std::int64_t>& delay_ms = script_.bursts_.front().delay_ms;
  if (!delay_ms) return std::nullopt;
  return last_burst_ms_ + *delay_ms;
}

bool SimHost::untimed_burst_next() const {
  return !script_.bursts_.empty() && !script_.bursts_.front().delay_ms;
}

void SimHost::deliver_front_burst() {
  const Script::Burst burst = std::move(script_.bursts_.front());
  script_.bursts_.pop_front();
  last_burst_ms_ = now_ms_;
  // The baseline for paced_loop_caught_up(): a count that differs later means the queue was found
  // empty after this burst.
  empty_reads_at_last_burst_ = runtime_->key_event_reads_found_empty();
  switch (burst.kind) {
    case Script::Burst::Kind::KEYS:
      for (const KeyStroke& stroke : burst.strokes) runtime_->deliver_key(stroke);
      break;
    case Script::Burst::Kind::CLOSE_WINDOW:
      runtime_->request_stop();
      break;
    case Script::Burst::Kind::NOTHING:
      break;
  }
}

void SimHost::advance_to(std::int64_t target_ms, bool program_is_parked) {
  if (target_ms > options_.time_limit_ms) throw RunCutOff{Outcome::TIME_LIMIT};
  if (program_is_parked) {
    // Skips the passes in between: with the next pass at 32 and a target of 100, it moves to 96
    // and one pass runs. The maximum keeps a pass already scheduled later from running early.
    next_housekeeping_ms_ = std::max(next_housekeeping_ms_, target_ms - target_ms % HOUSEKEEPING_PERIOD_MS);
  }
  for (;;) {
    const std::optional<std::int64_t> burst_ms = front_burst_due_ms();
    // On a tie the burst goes first, so the housekeeping pass of that instant already finds its
    // keys delivered.
    const bool burst_first = burst_ms && *burst_ms <= next_housekeeping_ms_;
    const std::int64_t event_ms = burst_first ? *burst_ms : next_housekeeping_ms_;
    if (event_ms > target_ms) break;
    now_ms_ = std::max(now_ms_, event_ms);
    if (burst_first) {
      deliver_front_burst();
    } else {
      next_housekeeping_ms_ += HOUSEKEEPING_PERIOD_MS;
      runtime_->housekeeping_tick();
    }
  }
  now_ms_ = std::max(now_ms_, target_ms);
}

bool SimHost::paced_loop_caught_up() const {
  return runtime_->key_event_reads_found_empty() != empty_reads_at_last_burst_ &&
         runtime_->displayed_page_shown() && runtime_->presentation() != Presentation::SWITCH_REQUESTED;
}

void SimHost::sleep_milliseconds(int milliseconds) {
  if (paced_loop_caught_up()) {
    if (script_.bursts_.empty()) throw RunCutOff{Outcome::WAITING_FOR_INPUT};
    // A timed front burst is left to advance_to, which delivers it when its time comes.
    if (untimed_burst_next()) deliver_front_burst();
  }
  // Even a sleep of 0 moves time by 1 ms, so a loop of such sleeps still reaches the time limit.
  advance_to(now_ms_ + std::max(milliseconds, 1), false);
}

void SimHost::wait_for_input(std::int64_t until_ms) {
  // A wake that came before this call ends the wait at once. A NOTHING burst wakes nobody by
  // itself, so the loop goes on to the next burst.
  while (!woken_ && now_ms_ < until_ms) {
    if (untimed_burst_next()) {
      deliver_front_burst();
    } else if (const std::optional<std::int64_t> due_ms = front_burst_due_ms()) {
      // Nothing can change before the next timed burst: go straight there.
      advance_to(std::min(std::max(*due_ms, now_ms_), until_ms), true);
    } else if (until_ms == NO_DEADLINE) {
      throw RunCutOff{Outcome::WAITING_FOR_INPUT};
    } else {
      // With a deadline, an exhausted script does not end the run: the wait times out and the
      // program continues.
      advance_to(until_ms, true);
    }
  }
  // Each return uses up the wake, also one at the deadline, so the next wait needs a new one.
  woken_ = false;
}

void SimHost::show_frame(const Frame& frame) {
  ++frames_shown_;
  if (frame_observer_) frame_observer_(frame);
}

bool SimHost::ask_continue_after_failure(const Failure& failure) {
  failures_.push_back(failure);
  if (options_.failure_answers.empty()) return true;
  const bool answer = options_.failure_answers.front();
  options_.failure_answers.pop_front();
  return answer;
}

void SimHost::show_critical_failure(const Failure& failure) { failures_.push_back(failure); }

void SimHost::park_program_thread() { throw ProgramParked{}; }

}  // namespace rt::sim
