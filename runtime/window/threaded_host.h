#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "runtime/host.h"
#include "runtime/window/failure_box.h"
#include "runtime/window/frame_mailbox.h"
#include "runtime/window/wakeup.h"

namespace rt::window {

// A failure box between the program thread, which asks and waits for the
// answer, and the window thread, which shows the box and takes the answer.
class FailureDesk {
 public:
  explicit FailureDesk(Wakeup& window) : window_(window) {}
  // The program thread: opens the box and blocks until it is answered.
  bool ask(FailureBox box);
  // The window thread: the box that awaits an answer, or null.
  const FailureBox* open_box() const;
  // The window thread: answers the open box.
  void answer(bool yes);

 private:
  enum State : int { IDLE, WAITING, ANSWERED_YES, ANSWERED_NO };
  Wakeup& window_;
  std::atomic<int> state_{IDLE};
  FailureBox box_ = FailureBox::notice({});  // written only while IDLE, by the asker
};

// The run-time's host in a real process: the steady clock, real sleeps, and
// frames and failure boxes handed to the window thread. The threads
// themselves and the window belong to run_in_window.
class ThreadedHost final : public Host {
 public:
  ThreadedHost();

  FrameMailbox& frames() { return frames_; }
  FailureDesk& failures() { return failures_; }
  // Written whenever a frame is posted or a failure box opens.
  Wakeup& window_wakeup() { return window_wakeup_; }

  std::int64_t milliseconds_since_start() override;
  std::int64_t time_of_day_at_start_ms() override { return time_of_day_at_start_ms_; }
  void sleep_milliseconds(int milliseconds) override;
  void yield() override;
  void wait_for_input(std::int64_t until_ms) override;
  void wake_program_thread() override;
  Frame* frame_to_fill() override { return &frames_.back(); }
  void show_frame(const Frame& frame) override;
  bool ask_continue_after_failure(const Failure& failure) override;
  void show_critical_failure(const Failure& failure) override;
  [[noreturn]] void park_program_thread() override;

 private:
  const std::chrono::steady_clock::time_point start_;
  const std::int64_t time_of_day_at_start_ms_;
  Wakeup window_wakeup_;
  FrameMailbox frames_;
  FailureDesk failures_{window_wakeup_};
  // Counts the wakes; the program thread waits on it as a futex word. The
  // waker only adds one and asks the kernel to wake a waiter, so the window
  // thread never waits for the program thread.
  std::atomic<std::uint32_t> wakes_{0};
  std::uint32_t wakes_seen_ = 0;  // program thread only: the count when its last wait ended
};

}  // namespace rt::window
