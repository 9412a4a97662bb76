#include "runtime/frame.h"

#include "runtime/palette.h"

namespace rt {

void build_frame(const Page& page, Frame& frame) {
  frame.width = page.width();
  frame.height = page.height();
  frame.pixels.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
  std::uint32_t* out = frame.pixels.data();
  const std::size_t words = page.word_count();
  for (std::size_t i = 0; i < words; ++i) {
    std::uint64_t w = page.word(i);
    for (int k = 0; k < Page::CELL_WIDTH; ++k, w >>= 8) {
      *out++ = PALETTE[w & (COLOUR_COUNT - 1)];
    }
  }
}

}  // namespace rt
