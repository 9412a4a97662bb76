#pragma once

#include <cstdint>
#include <vector>

#include "runtime/page.h"

namespace rt {

// A finished picture for the window: one 32-bit pixel (bytes B, G, R, A) for
// each pixel of the page it was built from, top row first.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Turns every pixel of the page into its palette colour.
void build_frame(const Page& page, Frame& frame);

// Builds frames of one page over and over, converting only the page words that
// changed since the previous frame: the command editor redraws the whole page
// thirty times a second, but from one frame to the next only the echo and the
// countdown differ.
class FrameBuilder {
 public:
  const Frame& build(const Page& page);
  const Frame& frame() const { return frame_; }
  // True when the last frame built shows the page as it is now.
  bool shows(const Page& page) const {
    return built_ && page.id() == page_id_ && page.generation() == generation_;
  }

 private:
  Frame frame_;
  std::vector<std::uint64_t> source_;  // the page words frame_ shows
  bool built_ = false;
  std::uint64_t page_id_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace rt
