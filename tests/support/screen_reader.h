#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/frame.h"
#include "runtime/page.h"

// Reads what the pixels of a page or a frame show, cell by cell, by matching
// each 8 x 16 cell exactly against the font's glyphs in some foreground and
// background colour. Tests assert on this, never on a copy of the text kept
// beside the pixels.
namespace rt::testing {

inline constexpr int UNKNOWN_COLOUR = -1;

struct Cell {
  // The glyph's code; for a blank cell a space. A cell that matches no glyph
  // in two colours reads as '\0' with matched = false.
  unsigned char character = ' ';
  int foreground = UNKNOWN_COLOUR;  // unknown for a blank cell
  int background = UNKNOWN_COLOUR;
  bool matched = true;
};

struct ScreenText {
  int rows = 0;
  int columns = 0;
  std::vector<Cell> cells;

  // Row and column counted from 1.
  const Cell& at(int row, int column) const;
  // The row's characters, all `columns` of them.
  std::string row(int row) const;
  // The row without its trailing spaces.
  std::string trimmed_row(int row) const;
  // Every row, trailing spaces cut, one line each, numbered: for failure messages.
  std::string to_string() const;
  // True when every non-blank cell of the row is drawn in `foreground` on
  // `background`, and every blank cell is `background`.
  bool row_in_colours(int row, int foreground, int background) const;
};

// A place on the screen, counted from 1.
struct TextPlace {
  int row = 0;
  int column = 0;
};

// Where `text` first stands on the screen, row by row.
std::optional<TextPlace> find_text(const ScreenText& screen, const std::string& text);

ScreenText read_page(const Page& page);
// A frame of 32-bit palette colours; a pixel of any other colour spoils its cell.
ScreenText read_frame(const Frame& frame);
// Pixels given as palette indices, one byte each, top row first.
ScreenText read_pixels(const std::vector<std::uint8_t>& indices, int width, int height);

}  // namespace rt::testing
