#pragma once

#include <cstdint>
#include <vector>

#include "runtime/frame.h"
#include "runtime/page.h"

namespace rt {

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
