#include <atomic>

#include "runtime/frame_builder.h"
#include "runtime/palette.h"

namespace rt {

namespace {

void convert_word(std::uint64_t word, std::uint32_t* out) {
  for (int k = 0; k < Page::CELL_WIDTH; ++k, word >>= 8) out[k] = PALETTE[word & (COLOUR_COUNT - 1)];
}

void size_frame(const Page& page, Frame& frame) {
  frame.width = page.width();
  frame.height = page.height();
  frame.pixels.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
  frame.row_stamps.resize(static_cast<std::size_t>(page.rows()));
}

}  // namespace

std::uint64_t new_row_stamp() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void build_frame(const Page& page, Frame& frame) {
  size_frame(page, frame);
  for (std::size_t i = 0; i < page.word_count(); ++i)
    convert_word(page.word(i), &frame.pixels[i * Page::CELL_WIDTH]);
  for (std::uint64_t& stamp : frame.row_stamps) stamp = new_row_stamp();
}

void FrameBuilder::reserve_largest() {
  rt::reserve_largest(frame_);
  source_.reserve(LARGEST_FRAME_PIXELS / Page::CELL_WIDTH);
  row_generations_.reserve(LARGEST_PAGE_ROWS);
  row_stamps_.reserve(LARGEST_PAGE_ROWS);
}

bool FrameBuilder::shows(const Page& page) const {
  if (page.id() != page_id_) return false;
  for (int row = 1; row <= page.rows(); ++row) {
    if (page.row_generation(row) != row_generations_[static_cast<std::size_t>(row - 1)]) return false;
  }
  return true;
}

void FrameBuilder::start_page(const Page& page) {
  // Another page (a new screen mode): every row is new. Generation 0 is one
  // no row has, so every row is looked at; the words start out as zeros.
  page_id_ = page.id();
  source_.assign(page.word_count(), 0);
  row_generations_.assign(static_cast<std::size_t>(page.rows()), 0);
  row_stamps_.resize(static_cast<std::size_t>(page.rows()));
  for (std::uint64_t& stamp : row_stamps_) stamp = new_row_stamp();
}

const Frame& FrameBuilder::build(const Page& page) {
  build_into(page, frame_);
  return frame_;
}

void FrameBuilder::build_into(const Page& page, Frame& frame) {
  if (page.id() != page_id_) start_page(page);
  if (frame.width != page.width() || frame.height != page.height() ||
      frame.row_stamps.size() != static_cast<std::size_t>(page.rows())) {
    size_frame(page, frame);
    frame.row_stamps.assign(frame.row_stamps.size(), 0);  // no stamp: every row is built whole
  }
  for (int row = 1; row <= page.rows(); ++row) {
    const auto r = static_cast<std::size_t>(row - 1);
    const bool frame_current = frame.row_stamps[r] == row_stamps_[r];
    // The generation is read before the pixels: drawing that goes on
    // meanwhile leaves the row marked as older than the page.
    const std::uint64_t generation = page.row_generation(row);
    if (generation != row_generations_[r]) {
      row_generations_[r] = generation;
      build_row(page, row, frame_current ? frame.pixels.data() : nullptr);
      if (frame_current) frame.row_stamps[r] = row_stamps_[r];
    }
    if (frame.row_stamps[r] != row_stamps_[r]) {
      convert_row(page, row, frame);
      frame.row_stamps[r] = row_stamps_[r];
    }
  }
}

// Brings the words of one row up to the page and, when `pixels` (a frame
// that shows the builder's last frame in that row) is given, converts those
// that changed into it.
void FrameBuilder::build_row(const Page& page, int row, std::uint32_t* pixels) {
  const std::size_t first = static_cast<std::size_t>(row - 1) * page.words_per_row();
  const std::size_t end = first + page.words_per_row();
  const std::atomic<std::uint64_t>* words = page.words();
  std::uint64_t* source = source_.data();
  bool changed = false;
  for (std::size_t i = first; i < end; ++i) {
    const std::uint64_t word = words[i].load(std::memory_order_relaxed);
    if (word == source[i]) continue;
    source[i] = word;
    if (pixels != nullptr) convert_word(word, pixels + i * Page::CELL_WIDTH);
    changed = true;
  }
  if (changed) row_stamps_[static_cast<std::size_t>(row - 1)] = new_row_stamp();
}

// The whole row as the builder last saw it, for a frame that lacks it.
void FrameBuilder::convert_row(const Page& page, int row, Frame& frame) const {
  const std::size_t first = static_cast<std::size_t>(row - 1) * page.words_per_row();
  const std::size_t end = first + page.words_per_row();
  for (std::size_t i = first; i < end; ++i)
    convert_word(source_[i], frame.pixels.data() + i * Page::CELL_WIDTH);
}

}  // namespace rt
