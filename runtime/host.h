#pragma once

#include <cstdint>
#include <string>

#include "runtime/frame.h"

namespace rt {

// The numbers of the failures the run-time reports.
inline constexpr int ERROR_ILLEGAL_FUNCTION_CALL = 5;
inline constexpr int ERROR_OUT_OF_MEMORY = 7;
inline constexpr int ERROR_SUBSCRIPT_OUT_OF_RANGE = 9;

// A failure that the run-time detected in the program, as it is reported.
struct Failure {
  int number = 0;       // the error number, such as 9
  int line = 0;         // the line of the failing statement
  std::string message;  // such as "Subscript out of range"
};

// Everything the run-time needs from the world outside it. The window host
// gives it real threads, a real clock and a window; the simulation host gives
// it virtual time on one thread. The run-time calls nothing else that touches
// the machine, so the same run-time code runs on both.
//
// Unless a comment says otherwise, the run-time calls these on the program
// thread.
class Host {
 public:
  // For wait_for_input: no time limit, only a wake ends the wait.
  static constexpr std::int64_t NO_DEADLINE = INT64_MAX;

  virtual ~Host() = default;

  // Milliseconds since the run-time started, in whole milliseconds. Never
  // decreases; advances while the program is held or paused. Any thread.
  virtual std::int64_t milliseconds_since_start() = 0;

  // The local time of day at the moment the run-time started, in
  // milliseconds since local midnight. Read once, when the run-time starts.
  virtual std::int64_t time_of_day_at_start_ms() = 0;

  // Suspends the program thread for at least `milliseconds` (1 or more).
  virtual void sleep_milliseconds(int milliseconds) = 0;

  // Gives up the rest of the program thread's time slice and returns at once
  // when no other thread wants the processor: the run-time calls it after a
  // poll that found both key queues empty, in the few polls before it waits
  // for input. It must not sleep: a key that comes then is taken at once.
  virtual void yield() = 0;

  // Parks the program thread until wake_program_thread() is called, or until
  // milliseconds_since_start() reaches `until_ms` (NO_DEADLINE: no time
  // limit), whichever comes first. A wake that came after the previous wait
  // returned, while the program thread was still deciding to wait, ends this
  // wait at once: the run-time looks at its queues and flags and then waits,
  // and a key queued between the look and the wait is not missed. It may
  // return early for no reason; the run-time looks again and waits again.
  virtual void wait_for_input(std::int64_t until_ms) = 0;

  // Ends the program thread's wait_for_input, or the next one if it is not
  // waiting. The run-time calls it after every key delivered, every raise of
  // its event flag and the end of a pause. Any thread, the window thread
  // above all: it never blocks and takes no lock.
  virtual void wake_program_thread() = 0;

  // A complete frame for the window. Called on the housekeeping thread while
  // presentation is automatic and on the program thread while it is manual;
  // never on two threads at once. `frame` is valid only during the call.
  virtual void show_frame(const Frame& frame) = 0;

  // Where the next frame may be built, so that show_frame need not copy it:
  // a frame that shows the last frame shown in every text row whose stamp
  // matches. Null, the default: the run-time builds into a frame of its own.
  // Called right before show_frame, on the same thread.
  virtual Frame* frame_to_fill() { return nullptr; }

  // Shows a failure and asks whether the program should go on with its next
  // statement. Blocks until the user has answered.
  virtual bool ask_continue_after_failure(const Failure& failure) = 0;

  // Shows a failure after which the program cannot go on; the run-time ends
  // the program as soon as this returns.
  virtual void show_critical_failure(const Failure& failure) = 0;

  // The program has ended (Runtime::exit_code() says how) and its thread must
  // never run program code again. The host ends the process, or, for a
  // simulated run, hands control back to whoever started it.
  [[noreturn]] virtual void park_program_thread() = 0;
};

}  // namespace rt
