#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/page.h"

namespace rt {

// A finished picture for the window: one 32-bit pixel (bytes B, G, R, A) for
// each pixel of the page it was built from, top row first.
//
// Each text row (Page::CELL_HEIGHT pixel rows) carries a stamp that changes
// only when a pixel of that row changed, so that whoever copies or draws
// frames can skip the rows it has already: two frames whose row stamps are
// equal have equal pixels in that row. Stamps are unique in the process; a
// frame without stamps (none made by the run-time) says nothing about its rows.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::vector<std::uint64_t> row_stamps;

  int text_rows() const { return height / Page::CELL_HEIGHT; }
  static constexpr std::size_t ROW_HEIGHT = Page::CELL_HEIGHT;
  std::size_t pixels_per_text_row() const { return ROW_HEIGHT * static_cast<std::size_t>(width); }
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

// Room for a frame of the largest page, pixels and row stamps alike, so that
// building into it never allocates.
inline void reserve_largest(Frame& frame) {
  frame.pixels.reserve(LARGEST_FRAME_PIXELS);
  frame.row_stamps.reserve(LARGEST_PAGE_ROWS);
}

}  // namespace rt
