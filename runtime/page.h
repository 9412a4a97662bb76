#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace rt {

// A screen page: a grid of text cells held as pixels, one byte (a palette
// index) a pixel. The housekeeping thread turns page 0 into frames while the
// program thread draws into it, so every access goes through 64-bit words with
// relaxed atomics: a frame may show a half-drawn screen, which is accepted, but
// no access is a data race. A cell is exactly one word wide (8 pixels), so each
// glyph row is one store and no word is ever shared by two cells.
//
// Each text row keeps a generation, bumped after every drawing operation that
// touches it, so that readers can tell which rows changed since they last
// looked: the command editor redraws the whole page thirty times a second,
// but from one frame to the next only the echo and the countdown change.
class Page {
 public:
  Page(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int width() const { return columns_ * CELL_WIDTH; }
  int height() const { return rows_ * CELL_HEIGHT; }

  static constexpr int CELL_WIDTH = 8;
  static constexpr int CELL_HEIGHT = 16;
  // The words of one text row: CELL_HEIGHT pixel rows of `columns` words.
  std::size_t words_per_row() const { return static_cast<std::size_t>(columns_) * CELL_HEIGHT; }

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
  // Every pixel of other onto this page; both pages have the same size. Rows
  // that still hold what they were last copied from other's same row are
  // left as they are.
  void copy_from(const Page& other);

  // Which page this is, unique in the process, and how often text row `row`
  // (counted from 1) has been drawn on. A row whose page id and generation are
  // the same as at an earlier look shows what it showed then. A reader that
  // reads the generation before the pixels can only err towards looking again.
  std::uint64_t id() const { return id_; }
  std::uint64_t row_generation(int row) const {
    return row_generations_[static_cast<std::size_t>(row - 1)].load(std::memory_order_acquire);
  }

 private:
  std::atomic<std::uint64_t>& word_at(int pixel_row, int column) {
    return words_[static_cast<std::size_t>(pixel_row) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column)];
  }
  // Called after drawing on text rows first_row to last_row.
  void touched(int first_row, int last_row);

  // Where a row's pixels came from, when they are a copy of another page's
  // row that neither page has drawn on since. Drawing thread only.
  struct RowOrigin {
    std::uint64_t page_id = 0;  // 0: drawn on since
    std::uint64_t generation = 0;
    friend bool operator==(const RowOrigin&, const RowOrigin&) = default;
  };

  std::uint64_t id_;
  int columns_;
  int rows_;
  std::size_t word_count_;
  std::unique_ptr<std::atomic<std::uint64_t>[]> words_;
  std::unique_ptr<std::atomic<std::uint64_t>[]> row_generations_;  // written by the drawing thread only
  std::vector<RowOrigin> row_origins_;
};

}  // namespace rt
