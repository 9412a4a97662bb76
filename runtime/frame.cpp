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
  for (std::size_t i = 0; i < page.word_count(); ++i) convert_word(page.word(i), &frame.pixels[i * Page::CELL_WIDTH]);
}

const Frame& FrameBuilder::build(const Page& page) {
  // Read before the pixels: drawing that goes on meanwhile leaves the frame
  // marked as older than the page.
  built_ = true;
  page_id_ = page.id();
  generation_ = page.generation();
  if (source_.size() != page.word_count() || frame_.width != page.width()) {
    build_frame(page, frame_);
    source_.resize(page.word_count());
    for (std::size_t i = 0; i < source_.size(); ++i) source_[i] = page.word(i);
    return frame_;
  }
  const std::atomic<std::uint64_t>* words = page.words();
  std::uint64_t* source = source_.data();
  std::uint32_t* pixels = frame_.pixels.data();
  for (std::size_t i = 0, n = source_.size(); i < n; ++i) {
    const std::uint64_t word = words[i].load(std::memory_order_relaxed);
    if (word == source[i]) continue;
    source[i] = word;
    convert_word(word, pixels + i * Page::CELL_WIDTH);
  }
  return frame_;
}

}  // namespace rt
