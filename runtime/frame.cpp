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
  if (source_.size() != page.word_count() || frame_.width != page.width()) {
    build_frame(page, frame_);
    source_.resize(page.word_count());
    for (std::size_t i = 0; i < source_.size(); ++i) source_[i] = page.word(i);
    return frame_;
  }
  for (std::size_t i = 0; i < source_.size(); ++i) {
    const std::uint64_t word = page.word(i);
    if (word == source_[i]) continue;
    source_[i] = word;
    convert_word(word, &frame_.pixels[i * Page::CELL_WIDTH]);
  }
  return frame_;
}

}  // namespace rt
