#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace rt {

// A screen page: a grid of text cells held as pixels, one byte (a palette
// index) a pixel. The housekeeping thread turns page 0 into frames while the
// program thread draws into it, so every access goes through 64-bit words with
// relaxed atomics: a frame may show a half-drawn screen, which is accepted, but
// no access is a data race. A cell is exactly one word wide (8 pixels), so each
// glyph row is one store and no word is ever shared by two cells.
class Page {
 public:
  Page(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int width() const { return columns_ * CELL_WIDTH; }
  int height() const { return rows_ * CELL_HEIGHT; }

  static constexpr int CELL_WIDTH = 8;
  static constexpr int CELL_HEIGHT = 16;

  std::uint8_t pixel(int x, int y) const;

  // The word that holds pixels x = 8 * (index % columns) ... + 7 of pixel row
  // index / columns; pixel x + k is byte k (the least significant byte first).
  std::size_t word_count() const { return word_count_; }
  std::uint64_t word(std::size_t index) const { return words_[index].load(std::memory_order_relaxed); }

  void fill(std::uint8_t colour);
  // Text rows first_row to last_row, counted from 1, in one colour.
  void fill_rows(int first_row, int last_row, std::uint8_t colour);
  // Draws a glyph into the cell at (row, column), counted from 1: glyph pixels
  // in the foreground colour, every other pixel of the cell in the background.
  void draw_glyph(int row, int column, unsigned char code, std::uint8_t foreground, std::uint8_t background);
  // Moves text rows top_row + 1 to bottom_row up by one row and blanks
  // bottom_row in the given colour.
  void scroll_up(int top_row, int bottom_row, std::uint8_t background);
  // Every pixel of other onto this page; both pages have the same size.
  void copy_from(const Page& other);

 private:
  std::atomic<std::uint64_t>& word_at(int pixel_row, int column) {
    return words_[static_cast<std::size_t>(pixel_row) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column)];
  }

  int columns_;
  int rows_;
  std::size_t word_count_;
  std::unique_ptr<std::atomic<std::uint64_t>[]> words_;
};

}  // namespace rt
