#include "runtime/runtime.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>

#include "runtime/exit_codes.h"

namespace rt {
namespace {

std::atomic<Runtime*> current_runtime{nullptr};

constexpr int HANDSHAKE_SLEEP_MS = 1;
// limit_rate sleeps in short steps, so that Pause and a stop take effect
// within a frame, and ends with one sleep of what is left.
constexpr int PACING_STEP_MS = 9;
constexpr int PACING_FINAL_SLEEP_BELOW_MS = 10;
// A frame this late still keeps the grid; a later one starts a new grid, so
// that a loop held up for long does not race to catch up.
constexpr double PACING_CATCH_UP_MS = 16.0;

const char* const END_PROMPT = "Press any key to continue";

}  // namespace

Runtime::Runtime(Host& host) : host_(host), time_of_day_at_start_ms_(host.time_of_day_at_start_ms()) {
  current_runtime.store(this);
}

Runtime::~Runtime() {
  Runtime* self = this;
  current_runtime.compare_exchange_strong(self, nullptr);
}

Runtime& Runtime::current() {
  Runtime* runtime = current_runtime.load();
  // A program called an api.h operation with no run-time beneath it (outside
  // any host's run): a clear failure rather than a null dereference.
  if (runtime == nullptr) throw std::logic_error("a run-time operation was called with no run-time running");
  return *runtime;
}

std::unique_ptr<RuntimeForHosts> make_runtime(Host& host) { return std::make_unique<Runtime>(host); }

// --- keys ---

void Runtime::deliver_key(const KeyStroke& stroke) {
  const KeyMeaning meaning = translate_key(stroke);
  if (!stroke.pressed || !act_before_the_queues(meaning)) {
    if (meaning.event_code != 0) key_events_.push(meaning.event_code);
    if (meaning.typeahead) type_ahead_.push(*meaning.typeahead);
  }
  // Only now that the key is in the queues: a wait that sees the signal, or
  // is woken, finds the key it was woken for.
  if (stroke.pressed) key_pressed_.store(true, std::memory_order_release);
  host_.wake_program_thread();
}

bool Runtime::act_before_the_queues(const KeyMeaning& meaning) {
  if (meaning.action == KeyMeaning::Action::BREAK) {
    request_stop();
    return true;
  }
  if (paused()) {
    // The press that ends a pause is swallowed; Pause again keeps it.
    if (meaning.action != KeyMeaning::Action::PAUSE) paused_.store(false, std::memory_order_release);
    return true;
  }
  if (meaning.action == KeyMeaning::Action::PAUSE) {
    paused_.store(true, std::memory_order_release);
    raise_event_flag();
    return true;
  }
  return meaning.action == KeyMeaning::Action::IGNORE;
}

int Runtime::read_key_event() {
  const int code = key_events_.pop();
  if (code != 0) {
    empty_polls_ = 0;
  } else {
    ++empty_key_event_reads_;
  }
  return code;
}

// The key waits poll this in a tight loop. A poll that finds input pending (a
// key taken, or codes waiting in the KeyEventQueue) returns at once: the
// thread has work, and the editor's flush, which polls twice for every code
// it discards, must not pay for a system call each time. A poll that finds
// both queues empty yields, and once SPIN_POLLS polls in a row have found the
// TypeAheadBuffer empty, the program waits for input: the thread parks until
// a key, an event or the end of a pause wakes it, and the next pass takes
// what woke it. Codes in the KeyEventQueue do not keep a poll from parking:
// no key wait reads that queue, and the releases and modifier presses it
// holds would keep such a wait busy for good.
std::string Runtime::read_key_string() {
  if (const std::optional<TypeAheadKey> key = type_ahead_.pop()) {
    empty_polls_ = 0;
    return key->text();
  }
  if (empty_polls_ >= SPIN_POLLS && !event_flag_.load(std::memory_order_acquire)) {
    host_.wait_for_input(Host::NO_DEADLINE);
    return {};
  }
  empty_polls_ = std::min(empty_polls_ + 1, SPIN_POLLS);
  if (key_events_.size() == 0) host_.yield();
  return {};
}

void Runtime::sleep_until_key() {
  key_pressed_.store(false, std::memory_order_release);
  for (;;) {
    checkpoint();
    if (key_pressed_.exchange(false, std::memory_order_acq_rel)) return;
    host_.wait_for_input(Host::NO_DEADLINE);
  }
}

// --- time ---

double Runtime::time_of_day_seconds(double accuracy) {
  const auto now_ms = static_cast<double>(time_of_day_at_start_ms_ + host_.milliseconds_since_start());
  // Rounded in whole milliseconds first, so that the division by 1000 gives
  // the double nearest to the exact reading.
  const double step_ms = std::max(1.0, std::round(accuracy * 1000.0));
  return std::round(now_ms / step_ms) * step_ms / 1000.0;
}

void Runtime::limit_rate(double frames_per_second) {
  const double period = 1000.0 / frames_per_second;
  auto now = static_cast<double>(host_.milliseconds_since_start());
  // The clock reads whole milliseconds while the grid keeps fractions, so
  // right after the sleeps to a grid point the clock may still read a
  // millisecond or so before it. Such a schedule is not "ahead of the clock":
  // restarting the grid there would let the next frame through at once and
  // double the rate of a loop whose frames take no time. Only a schedule more
  // than a period ahead means the clock went back, and restarts the grid.
  if (!schedule_ms_ || *schedule_ms_ - now > period) {
    schedule_ms_ = now;
    return;
  }
  double& schedule = *schedule_ms_;
  if (now - schedule < period) {
    auto remaining_ms = [&] { return static_cast<int>(period - (now - schedule)); };
    while (remaining_ms() >= PACING_FINAL_SLEEP_BELOW_MS) {
      host_.sleep_milliseconds(PACING_STEP_MS);
      checkpoint();
      now = static_cast<double>(host_.milliseconds_since_start());
    }
    host_.sleep_milliseconds(std::max(remaining_ms(), 1));
    schedule += period;
    return;
  }
  if (now - schedule > period + PACING_CATCH_UP_MS) {
    schedule = now;
  } else {
    schedule += period;
  }
}

// --- presentation ---

void Runtime::publish_frame() {
  const Page& page = screen_.displayed();
  if (Frame* frame = host_.frame_to_fill()) {
    frames_.build_into(page, *frame);
    host_.show_frame(*frame);
  } else {
    host_.show_frame(frames_.build(page));
  }
}

void Runtime::housekeeping_tick() {
  switch (presentation()) {
    case Presentation::AUTOMATIC:
      // A page nobody has drawn on since the last frame needs no new one: an
      // idle screen then costs the housekeeping thread next to nothing.
      if (!frames_.shows(screen_.displayed())) publish_frame();
      break;
    case Presentation::SWITCH_REQUESTED:
      publish_frame();
      presentation_.store(Presentation::MANUAL, std::memory_order_release);
      break;
    case Presentation::MANUAL:
      break;
  }
}

void Runtime::present_frame() {
  if (presentation() == Presentation::MANUAL) {
    publish_frame();
    return;
  }
  // The housekeeping thread may be building a frame right now: rather than
  // build one beside it, ask it to hand over, and wait until it has.
  presentation_.store(Presentation::SWITCH_REQUESTED, std::memory_order_release);
  while (presentation() != Presentation::MANUAL) {
    checkpoint();
    host_.sleep_milliseconds(HANDSHAKE_SLEEP_MS);
  }
}

void Runtime::enable_auto_display() {
  presentation_.store(Presentation::AUTOMATIC, std::memory_order_release);
}

// --- program control ---

void Runtime::request_stop() {
  stop_requested_.store(true, std::memory_order_release);
  raise_event_flag();
}

void Runtime::raise_event_flag() {
  event_flag_.store(true, std::memory_order_release);
  host_.wake_program_thread();
}

void Runtime::service_statement_boundary() {
  // Cleared before looking, so that an event raised while we look raises the
  // flag again for the next checkpoint.
  event_flag_.store(false, std::memory_order_release);
  for (;;) {
    if (stop_requested()) finish(EXIT_NORMAL);
    if (pending_failure_) {
      const Failure failure = *pending_failure_;
      pending_failure_.reset();
      if (!host_.ask_continue_after_failure(failure)) finish(EXIT_AFTER_FAILURE);
    }
    if (!paused()) return;
    // The press that ends the pause, or a stop, wakes the thread.
    host_.wait_for_input(Host::NO_DEADLINE);
  }
}

void Runtime::raise_failure(Failure failure) {
  pending_failure_ = std::move(failure);
  raise_event_flag();
  service_statement_boundary();
}

void Runtime::raise_illegal_function_call(int line) {
  raise_failure({ERROR_ILLEGAL_FUNCTION_CALL, line, "Illegal function call"});
}

void Runtime::raise_critical_failure(const Failure& failure) {
  host_.show_critical_failure(failure);
  finish(EXIT_AFTER_FAILURE);
}

void Runtime::end_program() {
  // A one-row scrolling region on the last row: the prompt's line end blanks
  // that row and leaves everything above it as it is.
  const int last_row = screen_.rows();
  screen_.set_scroll_region(last_row, last_row);
  screen_.locate(last_row, 1);
  screen_.print("", true);
  screen_.print(END_PROMPT, false);
  while (!read_key_string().empty()) {
  }
  // The caller may have been presenting frames itself; the prompt must show.
  enable_auto_display();
  do {
    checkpoint();
  } while (read_key_string().empty());
  finish(EXIT_NORMAL);
}

void Runtime::finish(int exit_code) {
  exit_code_.store(exit_code, std::memory_order_release);
  finished_.store(true, std::memory_order_release);
  host_.park_program_thread();
  // A host that returns from parking breaks its contract; going on would run
  // program code after its end.
  std::terminate();
}

}  // namespace rt
