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

// Builds frames of a page over and over, converting only what changed since
// the previous frame: rows whose generation is unchanged are skipped, and in
// the others only the words that differ are converted.
class FrameBuilder {
 public:
  const Frame& build(const Page& page);
  const Frame& frame() const { return frame_; }
  // True when the last frame built shows the page as it is now.
  bool shows(const Page& page) const;

 private:
  void build_row(const Page& page, int row);

  Frame frame_;
  std::uint64_t page_id_ = 0;                   // 0: nothing built yet
  std::vector<std::uint64_t> row_generations_;  // of the rows frame_ shows
  std::vector<std::uint64_t> source_;           // the page words frame_ shows
};

}  // namespace rt
