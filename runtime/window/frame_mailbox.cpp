#include "runtime/window/frame_mailbox.h"

#include <algorithm>

namespace rt::window {

void copy_changed_rows(const Frame& from, Frame& to) {
  const bool stamped = !from.row_stamps.empty() &&
                       from.row_stamps.size() * Frame::ROW_HEIGHT == static_cast<std::size_t>(from.height);
  if (!stamped || to.width != from.width || to.height != from.height ||
      to.row_stamps.size() != from.row_stamps.size()) {
    to.width = from.width;
    to.height = from.height;
    to.pixels.assign(from.pixels.begin(), from.pixels.end());
    to.row_stamps.assign(from.row_stamps.begin(), from.row_stamps.end());
    return;
  }
  const std::size_t row_pixels = from.pixels_per_text_row();
  for (std::size_t row = 0; row < from.row_stamps.size(); ++row) {
    if (to.row_stamps[row] == from.row_stamps[row]) continue;
    std::copy_n(from.pixels.data() + row * row_pixels, row_pixels, to.pixels.data() + row * row_pixels);
    to.row_stamps[row] = from.row_stamps[row];
  }
}

std::vector<RowRun> rows_to_redraw(const Frame& picture, std::vector<std::uint64_t>& shown) {
  const std::vector<std::uint64_t>& stamps = picture.row_stamps;
  const auto rows = static_cast<std::size_t>(picture.text_rows());
  if (stamps.empty() || shown.size() != stamps.size()) {
    shown = stamps;
    if (rows == 0) return {};
    return {{0, rows}};
  }
  std::vector<RowRun> runs;
  for (std::size_t row = 0; row < stamps.size(); ++row) {
    if (stamps[row] == shown[row]) continue;
    shown[row] = stamps[row];
    if (!runs.empty() && runs.back().first + runs.back().count == row) {
      ++runs.back().count;
    } else {
      runs.push_back({row, 1});
    }
  }
  return runs;
}

Frame& FrameMailbox::back() {
  Frame& back = buffers_[back_];
  // The buffer posted last is the middle one or the window's: both only read
  // it until the presenter gets it back, at the next post at the earliest.
  if (posted_ != NONE) copy_changed_rows(buffers_[posted_], back);
  return back;
}

void FrameMailbox::post(const Frame& frame) {
  // The stamps of the presenter's buffer say what it holds, whatever it was
  // last caught up with.
  if (&frame != &buffers_[back_]) copy_changed_rows(frame, buffers_[back_]);
  posted_ = back_;
  back_ = middle_.exchange(back_ | FRESH, std::memory_order_acq_rel) & INDEX_MASK;
}

void FrameMailbox::reserve_largest() {
  for (Frame& buffer : buffers_) rt::reserve_largest(buffer);
}

bool FrameMailbox::take() {
  if ((middle_.load(std::memory_order_acquire) & FRESH) == 0) return false;
  front_ = middle_.exchange(front_, std::memory_order_acq_rel) & INDEX_MASK;
  return true;
}

}  // namespace rt::window
