#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace rt {

inline constexpr int GLYPH_WIDTH = 8;
inline constexpr int GLYPH_HEIGHT = 16;
inline constexpr int GLYPH_COUNT = 256;

// Code page 437 glyphs, GLYPH_HEIGHT bytes a glyph, top row first; in each byte
// bit 7 is the leftmost pixel. The table is generated at build time from the
// system's console font, so no font data lives in the source tree.
using GlyphTable = std::array<std::uint8_t, static_cast<std::size_t>(GLYPH_COUNT) * GLYPH_HEIGHT>;
extern const GlyphTable FONT_GLYPHS;

inline std::uint8_t glyph_row(unsigned char code, int row) {
  return FONT_GLYPHS[static_cast<std::size_t>(code) * GLYPH_HEIGHT + static_cast<std::size_t>(row)];
}

}  // namespace rt
