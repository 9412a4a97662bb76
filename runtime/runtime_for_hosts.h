#pragma once

#include <cstdint>
#include <memory>

#include "runtime/host.h"
#include "runtime/keyboard.h"

namespace rt {

// How frames reach the window.
enum class Presentation : std::uint8_t {
  AUTOMATIC,         // the housekeeping thread turns page 0 into a frame by itself
  SWITCH_REQUESTED,  // present_frame waits for the housekeeping thread's last frame
  MANUAL,            // only frames that the program presents reach the window
};

inline constexpr int HOUSEKEEPING_PERIOD_MS = 32;

// The run-time as a host sees it: the other half of the seam whose first half
// is Host. A host drives the run-time through these members only; the program
// thread's side (the screen, the queues, the failures) stays behind api.h.
//
// Threads: the program thread runs the program; the window thread delivers
// keys; the housekeeping thread calls housekeeping_tick(). The run-time takes
// no locks: they share only atomics and the two lock-free key queues.
class RuntimeForHosts {
 public:
  virtual ~RuntimeForHosts() = default;

  // --- before the threads start ---
  // Room for the largest frame, so that housekeeping_tick() and the
  // program's presented frames do not allocate.
  virtual void reserve_frames() = 0;

  // --- the window thread ---
  // One key press or release, through the one key translation. Wakes the
  // program thread once the key is in the queues.
  virtual void deliver_key(const KeyStroke& stroke) = 0;

  // --- any thread ---
  // Window closed or Ctrl+Break: the program stops at its next checkpoint, and
  // a parked wait wakes for it.
  virtual void request_stop() = 0;
  virtual bool stop_requested() const = 0;
  // Set once the program has ended; exit_code() is valid from then on.
  virtual bool finished() const = 0;
  virtual int exit_code() const = 0;
  virtual Presentation presentation() const = 0;

  // --- the housekeeping thread ---
  // One pass, about every HOUSEKEEPING_PERIOD_MS: while presentation is
  // automatic, turns page 0 into a frame; when the program has asked for
  // manual presentation, turns page 0 into a frame once more and grants it.
  virtual void housekeeping_tick() = 0;

  // --- the program thread ---
  // The program cannot go on (an exception escaped it): shows the failure
  // through the host and ends the program.
  [[noreturn]] virtual void raise_critical_failure(const Failure& failure) = 0;

  // --- a host that runs every thread on one, as the simulation host does ---
  // How many reads of the KeyEventQueue have found it empty: lets such a host
  // tell that a paced loop has caught up with the keys.
  virtual std::uint64_t key_event_reads_found_empty() const = 0;
  // True when the last frame handed to the host shows the displayed page as
  // it is now. Elsewhere the housekeeping thread may be building.
  virtual bool displayed_page_shown() const = 0;
};

// A run-time on `host`, which must outlive it. The api.h operations act on
// the run-time made last, from now until it is destroyed.
std::unique_ptr<RuntimeForHosts> make_runtime(Host& host);

}  // namespace rt
