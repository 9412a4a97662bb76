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
  // All words, for loops over the whole page: a loop that indexes through the
  // page object reloads its pointer on every pass, since the compiler may not
  // keep it in a register across atomic accesses.
  const std::atomic<std::uint64_t>* words() const { return words_.get(); }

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

  // Which page this is (unique in the process) and how often it has been
  // drawn on: a page whose id and generation are the same as at an earlier
  // look shows what it showed then. The generation is bumped after each
  // drawing operation, so a look that reads it before reading the pixels can
  // only err towards looking again.
  std::uint64_t id() const { return id_; }
  std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

 private:
  void touched() {
    generation_.store(generation_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  }

  std::atomic<std::uint64_t>& word_at(int pixel_row, int column) {
    return words_[static_cast<std::size_t>(pixel_row) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column)];
  }

  std::uint64_t id_;
  std::atomic<std::uint64_t> generation_{0};  // written by the drawing thread only
  int columns_;
  int rows_;
  std::size_t word_count_;
  std::unique_ptr<std::atomic<std::uint64_t>[]> words_;
};

}  // namespace rt
