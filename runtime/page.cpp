/*
 * Edits a page's pixels a word at a time, eight pixels per store. Each drawing operation stores
 * its words first and then has touched() raise the generation of the changed text rows and forget
 * where their pixels were copied from. copy_from() builds on both, copying only rows whose
 * recorded origin no longer matches the other page's id and generation.
 */
#include "runtime/page.h"

#include <array>

#include "runtime/font.h"

namespace rt {
namespace {

// The product puts the colour in all eight bytes without carries: 0x0E gives 0x0E0E0E0E0E0E0E0E.
constexpr std::uint64_t repeated(std::uint8_t colour) { return 0x0101010101010101ULL * colour; }

// For each glyph row byte, a word with 0xFF in the bytes of its set pixels.
// Bit 7 is the leftmost pixel, which is byte 0 of the word.
constexpr std::array<std::uint64_t, 256> make_glyph_masks() {
  std::array<std::uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    std::uint64_t mask = 0;
    for (int x = 0; x < 8; ++x) {
      // For example, bits 0x81 sets x = 0 and x = 7, giving 0xFF000000000000FF.
      if ((bits & (0x80 >> x)) != 0) mask |= 0xFFULL << (8 * x);
    }
    masks[static_cast<std::size_t>(bits)] = mask;
  }
  return masks;
}
constexpr std::array<std::uint64_t, 256> GLYPH_MASKS = make_glyph_masks();

static_assert(Page::CELL_WIDTH == GLYPH_WIDTH && Page::CELL_HEIGHT == GLYPH_HEIGHT);

}  // namespace

namespace {
// Starts at 1 because a RowOrigin with page id 0 means no known source, so no real page may match
// it.
std::atomic<std::uint64_t> next_page_id{1};
}

Page::Page(int columns, int rows)
    : id_(next_page_id.fetch_add(1, std::memory_order_relaxed)),
      columns_(columns),
      rows_(rows),
      word_count_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) * CELL_HEIGHT),
      words_(std::make_unique<std::atomic<std::uint64_t>[]>(word_count_)),
      row_generations_(std::make_unique<std::atomic<std::uint64_t>[]>(static_cast<std::size_t>(rows))),
      row_origins_(static_cast<std::size_t>(rows)) {
  fill(0);
}

void Page::touched(int first_row, int last_row) {
  for (int row = first_row; row <= last_row; ++row) {
    const auto r = static_cast<std::size_t>(row - 1);
    // A separate load and store suffice because one thread draws. The release store follows the
    // pixel stores, so a reader that acquires this generation sees at least those pixels.
    row_generations_[r].store(row_generations_[r].load(std::memory_order_relaxed) + 1,
                              std::memory_order_release);
    row_origins_[r] = {};
  }
}

std::uint8_t Page::pixel(int x, int y) const {
  // With 80 columns, pixel (10, 3) is in word 3 * 80 + 1 = 241, byte 2, hence a shift by 16.
  const std::uint64_t w = word(static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) +
                               static_cast<std::size_t>(x / CELL_WIDTH));
  return static_cast<std::uint8_t>(w >> (8 * (x % CELL_WIDTH)));
}

void Page::fill(std::uint8_t colour) { fill_rows(1, rows_, colour); }

void Page::fill_rows(int first_row, int last_row, std::uint8_t colour) {
  const std::uint64_t value = repeated(colour);
  for (int y = (first_row - 1) * CELL_HEIGHT; y < last_row * CELL_HEIGHT; ++y) {
    for (int c = 0; c < columns_; ++c) word_at(y, c).store(value, std::memory_order_relaxed);
  }
  touched(first_row, last_row);
}

void Page::draw_glyph(int row, int column, unsigned char code, std::uint8_t foreground,
                      std::uint8_t background) {
  const std::uint64_t fg = repeated(foreground);
  const std::uint64_t bg = repeated(background);
  const int top = (row - 1) * CELL_HEIGHT;
  for (int y = 0; y < CELL_HEIGHT; ++y) {
    const std::uint64_t mask = GLYPH_MASKS[glyph_row(code, y)];
    word_at(top + y, column - 1).store((fg & mask) | (bg & ~mask), std::memory_order_relaxed);
  }
  touched(row, row);
}

void Page::scroll_up(int top_row, int bottom_row, std::uint8_t background) {
  // Runs downwards so that each pixel row is read before it is overwritten. With top_row equal to
  // bottom_row nothing moves and the row is only blanked.
  for (int y = (top_row - 1) * CELL_HEIGHT; y < (bottom_row - 1) * CELL_HEIGHT; ++y) {
    for (int c = 0; c < columns_; ++c) {
      word_at(y, c).store(word_at(y + CELL_HEIGHT, c).load(std::memory_order_relaxed),
                          std::memory_order_relaxed);
    }
  }
  touched(top_row, bottom_row - 1);
  fill_rows(bottom_row, bottom_row, background);
}

void Page::copy_from(const Page& other) {
  const std::size_t row_words = words_per_row();
  for (int row = 1; row <= rows_; ++row) {
    const auto r = static_cast<std::size_t>(row - 1);
    const RowOrigin origin{other.id(), other.row_generation(row)};
    // Skipping also leaves this row's generation alone, so readers see it as unchanged.
    if (row_origins_[r] == origin) continue;
    std::atomic<std::uint64_t>* to = words_.get() + r * row_words;
    const std::atomic<std::uint64_t>* from = other.words() + r * row_words;
    for (std::size_t i = 0; i < row_words; ++i) {
      to[i].store(from[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    touched(row, row);
    // Must follow touched(), which clears the origin; the other way round, every call would copy
    // the row again.
    row_origins_[r] = origin;
  }
}

}  // namespace rt
