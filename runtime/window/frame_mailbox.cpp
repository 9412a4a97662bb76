#include "runtime/window/frame_mailbox.h"

namespace rt::window {

void FrameMailbox::post(const Frame& frame) {
  Frame& back = buffers_[back_];
  back.width = frame.width;
  back.height = frame.height;
  back.pixels.assign(frame.pixels.begin(), frame.pixels.end());
  back_ = middle_.exchange(back_ | FRESH, std::memory_order_acq_rel) & INDEX_MASK;
}

void FrameMailbox::reserve_largest() {
  for (Frame& buffer : buffers_) buffer.pixels.reserve(LARGEST_FRAME_PIXELS);
}

bool FrameMailbox::take() {
  if ((middle_.load(std::memory_order_acquire) & FRESH) == 0) return false;
  front_ = middle_.exchange(front_, std::memory_order_acq_rel) & INDEX_MASK;
  return true;
}

}  // namespace rt::window
