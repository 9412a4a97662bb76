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

// The largest page a screen mode makes, in cells. Frame buffers are
// allocated at this size before the threads start, so that building and
// handing on frames never allocates on the way.
inline constexpr int LARGEST_PAGE_COLUMNS = 80;
inline constexpr int LARGEST_PAGE_ROWS = 30;
inline constexpr int LARGEST_FRAME_WIDTH = LARGEST_PAGE_COLUMNS * Page::CELL_WIDTH;
inline constexpr int LARGEST_FRAME_HEIGHT = LARGEST_PAGE_ROWS * Page::CELL_HEIGHT;
inline constexpr std::size_t LARGEST_FRAME_PIXELS =
    static_cast<std::size_t>(LARGEST_FRAME_WIDTH) * static_cast<std::size_t>(LARGEST_FRAME_HEIGHT);

// Turns every pixel of the page into its palette colour.
void build_frame(const Page& page, Frame& frame);

// Builds frames of a page over and over, converting only what changed since
// the previous frame: rows whose generation is unchanged are skipped, and in
// the others only the words that differ are converted.
class FrameBuilder {
 public:
  const Frame& build(const Page& page);
  // Room for frames of the largest page, so that build() does not allocate.
  void reserve_largest();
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
