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

}  // namespace rt
