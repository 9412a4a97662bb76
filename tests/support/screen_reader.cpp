/*
 * Turns the pixels of a page or a frame back into text, so that a test can compare what is drawn.
 * Both read_page and read_frame first reduce their source to one palette index a pixel, and
 * read_pixels cuts that into cells and has each one matched against the font. The matching runs
 * backwards from a table of glyph bitmaps, built at the first lookup and shared by later ones. The
 * resulting ScreenText holds its cells row by row, and its methods and find_text go through its
 * 1-based at().
 */
#include "tests/support/screen_reader.h"

#include <array>
#include <map>
#include <sstream>

#include "runtime/font.h"
#include "runtime/palette.h"

namespace rt::testing {
namespace {

using Bitmap = std::array<std::uint8_t, GLYPH_HEIGHT>;

// Glyph codes by bitmap. Where glyphs share a bitmap, printable ASCII wins,
// since that is what programs print.
const std::map<Bitmap, unsigned char>& glyphs_by_bitmap() {
  static const std::map<Bitmap, unsigned char> table = [] {
    std::map<Bitmap, unsigned char> by_bitmap;
    auto add = [&](int code) {
      Bitmap bitmap{};
      for (int y = 0; y < GLYPH_HEIGHT; ++y)
        bitmap[static_cast<std::size_t>(y)] = glyph_row(static_cast<unsigned char>(code), y);
      by_bitmap.emplace(bitmap, static_cast<unsigned char>(code));
    };
    // emplace leaves an existing entry alone, so the order of these two loops decides who wins a
    // shared bitmap. The second loop meets codes 32 to 126 again without effect.
    for (int code = 32; code < 127; ++code) add(code);
    for (int code = 0; code < GLYPH_COUNT; ++code) add(code);
    return by_bitmap;
  }();
  return table;
}

// The pixels of one cell.
struct CellPixels {
  // Held by reference, so the pixels must outlive this view.
  const std::vector<std::uint8_t>& pixels;
  int width;
  int left;
  int top;

  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(left + x)];
  }
};

// The cell's pixels in `foreground` as a glyph bitmap.
Bitmap bitmap_in(const CellPixels& cell, int foreground) {
  Bitmap bitmap{};
  for (int y = 0; y < GLYPH_HEIGHT; ++y) {
    std::uint8_t bits = 0;
    for (int x = 0; x < GLYPH_WIDTH; ++x) {
      // The leftmost pixel is the highest bit: x = 0 sets 0x80, x = 7 sets 0x01. This must agree
      // with the bit order of glyph_row, or no lookup would succeed.
      if (cell.at(x, y) == foreground) bits = static_cast<std::uint8_t>(bits | (0x80 >> x));
    }
    bitmap[static_cast<std::size_t>(y)] = bits;
  }
  return bitmap;
}

Cell read_cell(const std::vector<std::uint8_t>& pixels, int width, int row, int column) {
  const CellPixels cell{pixels, width, column * GLYPH_WIDTH, row * GLYPH_HEIGHT};

  const std::uint8_t first = cell.at(0, 0);
  // -1 lies outside the range of a pixel byte, so it can mean that no second colour has been met
  // yet.
  int other = -1;
  for (int y = 0; y < GLYPH_HEIGHT; ++y) {
    for (int x = 0; x < GLYPH_WIDTH; ++x) {
      const std::uint8_t p = cell.at(x, y);
      if (p == first) continue;
      if (other == -1) other = p;
      if (p != other || p >= COLOUR_COUNT) return {'\0', UNKNOWN_COLOUR, UNKNOWN_COLOUR, false};
    }
  }
  // The loop checks the range of the second colour only; the first is checked here, which also
  // covers a cell of one solid colour.
  if (first >= COLOUR_COUNT) return {'\0', UNKNOWN_COLOUR, UNKNOWN_COLOUR, false};
  // A solid cell gives no hint of a glyph colour, so its one colour counts as background. A glyph
  // with every pixel set would read as a space too.
  if (other == -1) return {' ', UNKNOWN_COLOUR, first, true};

  // Try each of the two colours as the glyph's.
  for (const auto& [fg, bg] : {std::pair<int, int>{first, other}, std::pair<int, int>{other, first}}) {
    // If a bitmap and its inverse are both glyphs, the reading with the top left pixel as
    // foreground wins, being tried first.
    const auto found = glyphs_by_bitmap().find(bitmap_in(cell, fg));
    if (found != glyphs_by_bitmap().end()) return {found->second, fg, bg, true};
  }
  return {'\0', UNKNOWN_COLOUR, UNKNOWN_COLOUR, false};
}

}  // namespace

const Cell& ScreenText::at(int row, int column) const {
  // With 80 columns, row 2, column 3 is index 80 + 2 = 82. Only the whole index is checked, so the
  // column must lie within 1 to columns.
  return cells.at(static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns) +
                  static_cast<std::size_t>(column - 1));
}

std::string ScreenText::row(int row) const {
  std::string text;
  // An unmatched cell adds a '\0', which keeps one character to a column.
  for (int column = 1; column <= columns; ++column) text += static_cast<char>(at(row, column).character);
  return text;
}

std::string ScreenText::trimmed_row(int row) const {
  std::string text = this->row(row);
  // For a row of spaces the search gives npos, and npos + 1 wraps to 0, so the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ScreenText::to_string() const {
  std::ostringstream out;
  for (int r = 1; r <= rows; ++r) {
    std::string text = trimmed_row(r);
    for (char& c : text) {
      if (c == '\0') c = '?';
    }
    out << (r < 10 ? " " : "") << r << "|" << text << "\n";
  }
  return out.str();
}

bool ScreenText::row_in_colours(int row, int foreground, int background) const {
  for (int column = 1; column <= columns; ++column) {
    const Cell& cell = at(row, column);
    if (!cell.matched || cell.background != background) return false;
    // Blank cells carry no foreground and are judged by their background alone.
    if (cell.foreground != UNKNOWN_COLOUR && cell.foreground != foreground) return false;
  }
  return true;
}

ScreenText read_pixels(const std::vector<std::uint8_t>& indices, int width, int height) {
  ScreenText text;
  // Whole cells only: pixels left over at the right or bottom edge are ignored.
  text.columns = width / GLYPH_WIDTH;
  text.rows = height / GLYPH_HEIGHT;
  for (int row = 0; row < text.rows; ++row) {
    for (int column = 0; column < text.columns; ++column)
      text.cells.push_back(read_cell(indices, width, row, column));
  }
  return text;
}

std::optional<TextPlace> find_text(const ScreenText& screen, const std::string& text) {
  for (int row = 1; row <= screen.rows; ++row) {
    // Each row is searched alone, so text that runs on into the next row is not found.
    const std::size_t at = screen.row(row).find(text);
    if (at != std::string::npos) return TextPlace{row, static_cast<int>(at) + 1};
  }
  return std::nullopt;
}

ScreenText read_page(const Page& page) {
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(page.width()) *
                                    static_cast<std::size_t>(page.height()));
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x)
      indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width()) +
              static_cast<std::size_t>(x)] = page.pixel(x, y);
  }
  return read_pixels(indices, page.width(), page.height());
}

ScreenText read_frame(const Frame& frame) {
  // Has to stay at or above COLOUR_COUNT, since that is how read_cell rejects the cell.
  constexpr std::uint8_t NOT_IN_PALETTE = 0xFF;
  std::map<std::uint32_t, std::uint8_t> index_of;
  for (int i = 0; i < COLOUR_COUNT; ++i)
    index_of.emplace(PALETTE[static_cast<std::size_t>(i)] | 0xFF000000U, static_cast<std::uint8_t>(i));
  std::vector<std::uint8_t> indices;
  indices.reserve(frame.pixels.size());
  for (const std::uint32_t pixel : frame.pixels) {
    // The top byte is forced to the same value here and in the table, so only the lower 24 bits
    // decide the match.
    const auto found = index_of.find(pixel | 0xFF000000U);
    indices.push_back(found == index_of.end() ? NOT_IN_PALETTE : found->second);
  }
  return read_pixels(indices, frame.width, frame.height);
}

}  // namespace rt::testing
