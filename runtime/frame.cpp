#include "runtime/frame.h"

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
}

}  // namespace

void build_frame(const Page& page, Frame& frame) {
  size_frame(page, frame);
  for (std::size_t i = 0; i < page.word_count(); ++i)
    convert_word(page.word(i), &frame.pixels[i * Page::CELL_WIDTH]);
}

void FrameBuilder::reserve_largest() {
  frame_.pixels.reserve(LARGEST_FRAME_PIXELS);
  source_.reserve(LARGEST_FRAME_PIXELS / Page::CELL_WIDTH);
  row_generations_.reserve(LARGEST_PAGE_ROWS);
}

bool FrameBuilder::shows(const Page& page) const {
  if (page.id() != page_id_) return false;
  for (int row = 1; row <= page.rows(); ++row) {
    if (page.row_generation(row) != row_generations_[static_cast<std::size_t>(row - 1)]) return false;
  }
  return true;
}

const Frame& FrameBuilder::build(const Page& page) {
  if (page.id() != page_id_) {
    // Another page (a new screen mode): every row is new.
    page_id_ = page.id();
    size_frame(page, frame_);
    source_.assign(page.word_count(), 0);
    row_generations_.assign(static_cast<std::size_t>(page.rows()), 0);
    for (std::size_t i = 0; i < source_.size(); ++i) convert_word(0, &frame_.pixels[i * Page::CELL_WIDTH]);
  }
  for (int row = 1; row <= page.rows(); ++row) {
    // The generation is read before the pixels: drawing that goes on
    // meanwhile leaves the row marked as older than the page.
    const std::uint64_t generation = page.row_generation(row);
    std::uint64_t& built = row_generations_[static_cast<std::size_t>(row - 1)];
    if (generation == built) continue;
    built = generation;
    build_row(page, row);
  }
  return frame_;
}

void FrameBuilder::build_row(const Page& page, int row) {
  const std::size_t first = static_cast<std::size_t>(row - 1) * page.words_per_row();
  const std::size_t end = first + page.words_per_row();
  const std::atomic<std::uint64_t>* words = page.words();
  std::uint64_t* source = source_.data();
  std::uint32_t* pixels = frame_.pixels.data();
  for (std::size_t i = first; i < end; ++i) {
    const std::uint64_t word = words[i].load(std::memory_order_relaxed);
    if (word == source[i]) continue;
    source[i] = word;
    convert_word(word, pixels + i * Page::CELL_WIDTH);
  }
}

}  // namespace rt
