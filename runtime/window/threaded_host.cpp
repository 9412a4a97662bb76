#include "runtime/window/threaded_host.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>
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

// The kernel's futex on a 32-bit atomic: std::atomic's own wait cannot be
// given a deadline. Both calls act on the word's address in this process.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

// Sleeps while `word` holds `expected`, at most `timeout` (null: no limit).
// Returns at a wake, at the timeout, on a signal, or at once when the word
// changed already; the caller looks again in every case.
// The futex call takes the plain word beneath the atomic, which has the
// same size and representation.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
std::uint32_t* futex_word(std::atomic<std::uint32_t>& word) {
  return reinterpret_cast<std::uint32_t*>(&word);  // NOLINT(*-reinterpret-cast): see above
}

void futex_wait(std::atomic<std::uint32_t>& word, std::uint32_t expected, const timespec* timeout) {
  syscall(SYS_futex, futex_word(word), FUTEX_WAIT_PRIVATE, expected, timeout, nullptr, 0);
}

void futex_wake(std::atomic<std::uint32_t>& word) {
  syscall(SYS_futex, futex_word(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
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

// sched_yield: it returns at once when no other thread wants this core. The
// key waits call it only in the few polls before they park in
// wait_for_input.
void ThreadedHost::yield() { std::this_thread::yield(); }

void ThreadedHost::wait_for_input(std::int64_t until_ms) {
  for (;;) {
    const std::uint32_t wakes = wakes_.load(std::memory_order_acquire);
    if (wakes != wakes_seen_) {
      wakes_seen_ = wakes;
      return;
    }
    if (until_ms == NO_DEADLINE) {
      futex_wait(wakes_, wakes, nullptr);
      continue;
    }
    const std::int64_t left_ms = until_ms - milliseconds_since_start();
    if (left_ms <= 0) return;
    const timespec left{static_cast<time_t>(left_ms / 1000), static_cast<long>(left_ms % 1000) * 1'000'000};
    futex_wait(wakes_, wakes, &left);
  }
}

void ThreadedHost::wake_program_thread() {
  wakes_.fetch_add(1, std::memory_order_release);
  futex_wake(wakes_);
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
