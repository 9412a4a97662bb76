#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "runtime/frame.h"

namespace rt::window {

// The newest frame, handed from the thread that presents it to the window
// thread without a lock. Of three buffers the presenter fills its own and
// swaps it with the middle one; the window thread swaps its own with the
// middle one when that holds a fresher frame. Neither side ever waits, a frame
// is never drawn while it is being written, and frames the window had no time
// to show are simply replaced by newer ones.
//
// Only rows whose stamps differ are copied: the presenter's buffer is brought
// up to the frame posted last from that frame itself, which neither side
// writes while it is posted, so a frame in which two text rows changed costs
// two rows' copy, not a whole frame's.
class FrameMailbox {
 public:
  // --- the presenting thread ---
  // Frames come from one thread at a time: the housekeeping thread or the
  // program thread, as the run-time's presentation decides, with a hand-over
  // between them that orders their posts.
  //
  // The presenter's own buffer, showing the frame posted last (row stamps
  // included), for the next frame to be built in place.
  Frame& back();
  // Posts `frame`: the buffer back() gave, as it is, or any other frame, of
  // which the rows whose stamps differ from the presenter's buffer are copied
  // (every row, for a frame without stamps).
  void post(const Frame& frame);
  // Before the threads start: room for the largest frame in every buffer, so
  // that post() does not allocate.
  void reserve_largest();

  // --- the window thread ---
  // Makes the newest posted frame the one latest() gives. False when nothing
  // was posted since the last take.
  bool take();
  // The frame taken last; empty (0 x 0) before the first.
  const Frame& latest() const { return buffers_[front_]; }

 private:
  static constexpr unsigned FRESH = 4;  // beside the middle buffer's index
  static constexpr unsigned INDEX_MASK = 3;
  static constexpr unsigned NONE = 3;

  std::array<Frame, 3> buffers_;
  unsigned back_ = 0;       // presenter only
  unsigned posted_ = NONE;  // presenter only: the buffer posted last
  unsigned front_ = 2;      // window thread only
  std::atomic<unsigned> middle_{1};
};

// Makes `to` show `from`, copying only the text rows whose stamps differ.
void copy_changed_rows(const Frame& from, Frame& to);

// A run of text rows, counted from 0.
struct RowRun {
  std::size_t first = 0;
  std::size_t count = 0;
  friend bool operator==(const RowRun&, const RowRun&) = default;
};
// The runs of text rows of `picture` whose stamps differ from `shown`, the
// stamps of what a window shows, which then become picture's: nothing for a
// frame whose rows did not change, every row when `shown` has another number
// of rows or `picture` has no stamps.
std::vector<RowRun> rows_to_redraw(const Frame& picture, std::vector<std::uint64_t>& shown);

}  // namespace rt::window
