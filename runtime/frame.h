#pragma once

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

// A stamp no row has carried before, for a row whose pixels changed.
std::uint64_t new_row_stamp();

// Turns every pixel of the page into its palette colour; every row gets a new
// stamp.
void build_frame(const Page& page, Frame& frame);

// Builds frames of a page over and over, converting only what changed since
// the previous frame: rows whose generation is unchanged are skipped, and in
// the others only the words that differ are converted. A row whose words all
// stayed the same keeps its stamp.
class FrameBuilder {
 public:
  // Into the builder's own frame.
  const Frame& build(const Page& page);
  // Into `frame`, a frame someone else keeps, and which already shows the
  // builder's last frame in the rows whose stamps match; its other rows are
  // built whole. The builder's own frame stays empty while it builds only so.
  void build_into(const Page& page, Frame& frame);
  // Room for frames of the largest page, so that build() does not allocate.
  void reserve_largest();
  const Frame& frame() const { return frame_; }
  // True when the last frame built shows the page as it is now.
  bool shows(const Page& page) const;

 private:
  void start_page(const Page& page);
  void build_row(const Page& page, int row, std::uint32_t* pixels);
  void convert_row(const Page& page, int row, Frame& frame) const;

  Frame frame_;
  std::uint64_t page_id_ = 0;                   // 0: nothing built yet
  std::vector<std::uint64_t> row_generations_;  // of the rows last built
  std::vector<std::uint64_t> row_stamps_;       // of the rows last built
  std::vector<std::uint64_t> source_;           // the page words last built
};

}  // namespace rt
