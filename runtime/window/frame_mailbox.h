#pragma once

#include <array>
#include <atomic>

#include "runtime/frame.h"

namespace rt::window {

// The newest frame, handed from the thread that presents it to the window
// thread without a lock. Of three buffers the presenter fills its own and
// swaps it with the middle one; the window thread swaps its own with the
// middle one when that holds a fresher frame. Neither side ever waits, a frame
// is never drawn while it is being written, and frames the window had no time
// to show are simply replaced by newer ones.
class FrameMailbox {
 public:
  // The presenting thread. Frames come from one thread at a time: the
  // housekeeping thread or the program thread, as the run-time's presentation
  // decides, with a hand-over between them that orders their posts.
  void post(const Frame& frame);
  // Before the threads start: room for the largest frame in every buffer, so
  // that post() does not allocate.
  void reserve_largest();

  // The window thread: makes the newest posted frame the one latest() gives.
  // False when nothing was posted since the last take.
  bool take();
  // The window thread: the frame taken last; empty (0 x 0) before the first.
  const Frame& latest() const { return buffers_[front_]; }

 private:
  static constexpr unsigned FRESH = 4;  // beside the middle buffer's index
  static constexpr unsigned INDEX_MASK = 3;

  std::array<Frame, 3> buffers_;
  unsigned back_ = 0;   // presenter only
  unsigned front_ = 2;  // window thread only
  std::atomic<unsigned> middle_{1};
};

}  // namespace rt::window
