#include "runtime/window/threaded_host.h"

#include <time.h>

#include <thread>

namespace rt::window {
namespace {

std::int64_t local_time_of_day_ms() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto since_second = std::chrono::duration_cast<std::chrono::milliseconds>(
      now - std::chrono::system_clock::from_time_t(seconds));
  return ((std::int64_t{local.tm_hour} * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 +
         since_second.count();
}

}  // namespace

bool FailureDesk::ask(FailureBox box) {
  box_ = std::move(box);
  state_.store(WAITING, std::memory_order_release);
  window_.notify();
  state_.wait(WAITING, std::memory_order_acquire);
  const bool yes = state_.load(std::memory_order_acquire) == ANSWERED_YES;
  state_.store(IDLE, std::memory_order_release);
  return yes;
}

const FailureBox* FailureDesk::open_box() const {
  return state_.load(std::memory_order_acquire) == WAITING ? &box_ : nullptr;
}

void FailureDesk::answer(bool yes) {
  state_.store(yes ? ANSWERED_YES : ANSWERED_NO, std::memory_order_release);
  state_.notify_one();
}

ThreadedHost::ThreadedHost()
    : start_(std::chrono::steady_clock::now()), time_of_day_at_start_ms_(local_time_of_day_ms()) {}

std::int64_t ThreadedHost::milliseconds_since_start() {
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

void ThreadedHost::sleep_milliseconds(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void ThreadedHost::yield() {
  // A sleep of zero length rather than sched_yield: with nothing else ready to
  // run, sched_yield returns at once and the key waits' polling would keep a
  // core busy, while a zero-length sleep still gives the processor away until
  // the kernel's timer slack has passed (some tens of microseconds).
  timespec zero{};
  nanosleep(&zero, nullptr);
}

void ThreadedHost::show_frame(const Frame& frame) {
  frames_.post(frame);
  window_wakeup_.notify();
}

bool ThreadedHost::ask_continue_after_failure(const Failure& failure) {
  return failures_.ask(FailureBox::question(failure));
}

void ThreadedHost::show_critical_failure(const Failure& failure) {
  failures_.ask(FailureBox::notice(failure));
}

void ThreadedHost::park_program_thread() {
  // The housekeeping thread ends the process; until then this thread must not
  // run program code again.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace rt::window
