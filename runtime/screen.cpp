#include "runtime/screen.h"

namespace rt {
namespace {

constexpr int INITIAL_COLUMNS = 80;
constexpr int INITIAL_ROWS = 25;

std::uint8_t colour(int index) { return static_cast<std::uint8_t>(index); }

}  // namespace

Screen::Screen() { set_mode(INITIAL_COLUMNS, INITIAL_ROWS); }

void Screen::set_mode(int columns, int rows) {
  if (pages_[0]) retired_.push_back(std::move(pages_[0]));
  for (std::unique_ptr<Page>& other : pages_) other.reset();
  pages_[0] = std::make_unique<Page>(columns, rows);
  displayed_.store(pages_[0].get(), std::memory_order_release);
  foreground_ = DEFAULT_FOREGROUND;
  background_ = DEFAULT_BACKGROUND;
  // The last row lies outside the scrolling region, so that a prompt printed
  // there never moves the rest of the screen.
  set_scroll_region(1, rows - 1);
  locate(1, 1);
}

void Screen::set_colours(int foreground, int background) {
  foreground_ = foreground;
  background_ = background;
}

void Screen::clear() {
  displayed().fill(colour(background_));
  locate(scroll_top_, 1);
}

void Screen::locate(int row, int column) {
  row_ = row;
  column_ = column;
  wrap_pending_ = false;
}

void Screen::set_scroll_region(int top_row, int bottom_row) {
  scroll_top_ = top_row;
  scroll_bottom_ = bottom_row;
}

void Screen::emit_newline() {
  wrap_pending_ = false;
  column_ = 1;
  if (row_ == scroll_bottom_) {
    displayed().scroll_up(scroll_top_, scroll_bottom_, colour(background_));
  } else if (row_ < rows()) {
    ++row_;
  }
}

void Screen::break_line_if_no_room(std::string_view text) {
  const auto length = static_cast<int>(text.size());
  if (column_ != 1 && !wrap_pending_ && column_ + length - 1 > columns()) emit_newline();
}

void Screen::print(std::string_view text, bool line_end) {
  if (wrap_pending_) {
    // A pending wrap becomes a line end only when something follows on the
    // next row; an empty text that ends the line just drops it, so that a
    // full 80-column line followed by a line end breaks the line once.
    if (!text.empty()) {
      emit_newline();
    } else if (line_end) {
      wrap_pending_ = false;
    }
  }
  bool row_just_ended = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    displayed().draw_glyph(row_, column_, static_cast<unsigned char>(text[i]), colour(foreground_),
                           colour(background_));
    row_just_ended = false;
    if (column_ < columns()) {
      ++column_;
    } else if (i + 1 < text.size() || line_end) {
      emit_newline();
      row_just_ended = true;
    } else {
      wrap_pending_ = true;
    }
  }
  if (line_end && !row_just_ended) emit_newline();
}

void Screen::copy_page(int from, int to) { page(to).copy_from(page(from)); }

bool Screen::has_page(int index) const {
  return index >= 0 && index < PAGE_COUNT && pages_[static_cast<std::size_t>(index)];
}

Page& Screen::page(int index) {
  std::unique_ptr<Page>& slot = pages_[static_cast<std::size_t>(index)];
  if (!slot) slot = std::make_unique<Page>(displayed().columns(), displayed().rows());
  return *slot;
}

}  // namespace rt
