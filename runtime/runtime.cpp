#include "runtime/runtime.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace rt {
namespace {

std::atomic<Runtime*> current_runtime{nullptr};

constexpr int EXIT_NORMAL = 0;

constexpr int PAUSE_HOLD_SLEEP_MS = 10;
constexpr int KEY_SIGNAL_POLL_MS = 5;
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

Runtime& Runtime::current() { return *current_runtime.load(); }

// --- keys ---

void Runtime::deliver_key(const KeyStroke& stroke) {
  const KeyMeaning meaning = translate_key(stroke);
  if (stroke.pressed) {
    key_pressed_.store(true, std::memory_order_release);
    if (meaning.action == KeyMeaning::Action::BREAK) {
      request_stop();
      return;
    }
    if (paused()) {
      // The press that ends a pause is swallowed; Pause again keeps it.
      if (meaning.action != KeyMeaning::Action::PAUSE) paused_.store(false, std::memory_order_release);
      return;
    }
    if (meaning.action == KeyMeaning::Action::PAUSE) {
      paused_.store(true, std::memory_order_release);
      event_flag_.store(true, std::memory_order_release);
      return;
    }
    if (meaning.action == KeyMeaning::Action::IGNORE) return;
  }
  if (meaning.event_code != 0) key_events_.push(meaning.event_code);
  if (meaning.typeahead) type_ahead_.push(*meaning.typeahead);
}

int Runtime::read_key_event() { return key_events_.pop(); }

std::string Runtime::read_key_string() {
  const std::optional<TypeAheadKey> key = type_ahead_.pop();
  host_.yield();
  return key ? key->text() : std::string();
}

void Runtime::sleep_until_key() {
  key_pressed_.store(false, std::memory_order_release);
  for (;;) {
    checkpoint();
    if (key_pressed_.exchange(false, std::memory_order_acq_rel)) return;
    host_.sleep_milliseconds(KEY_SIGNAL_POLL_MS);
  }
}

// --- time ---

double Runtime::time_of_day_seconds(double accuracy) {
  if (!(accuracy > 0)) {
    raise_illegal_function_call(0);
    accuracy = 0.001;
  }
  const auto now_ms = static_cast<double>(time_of_day_at_start_ms_ + host_.milliseconds_since_start());
  // Rounded in whole milliseconds first, so that the division by 1000 gives
  // the double nearest to the exact reading.
  const double step_ms = std::max(1.0, std::round(accuracy * 1000.0));
  return std::round(now_ms / step_ms) * step_ms / 1000.0;
}

void Runtime::limit_rate(double frames_per_second) {
  if (!(frames_per_second > 0)) {
    raise_illegal_function_call(0);
    return;
  }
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

void Runtime::publish_frame() { host_.show_frame(frames_.build(screen_.displayed())); }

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
  event_flag_.store(true, std::memory_order_release);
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
    host_.sleep_milliseconds(PAUSE_HOLD_SLEEP_MS);
  }
}

void Runtime::raise_failure(Failure failure) {
  pending_failure_ = std::move(failure);
  event_flag_.store(true, std::memory_order_release);
  service_statement_boundary();
}

void Runtime::raise_illegal_function_call(int line) {
  raise_failure({ERROR_ILLEGAL_FUNCTION_CALL, line, "Illegal function call"});
}

void Runtime::raise_critical_failure(Failure failure) {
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
