#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/colours.h"
#include "runtime/page.h"

namespace rt {

// The text screen: its pages and the printing model on page 0. The cursor
// (row, column, both counted from 1) and a wrap-pending flag decide where the
// next character goes; rows scroll_top to scroll_bottom form the scrolling
// region. Arguments are checked by the caller (the run-time's operations
// report bad ones as failures); this class assumes them valid.
//
// Everything here belongs to the program thread but displayed(), which the
// housekeeping thread also calls to build frames: the page it returns stays
// alive as long as the screen, even after a new mode has replaced it.
class Screen {
 public:
  // The colours of a fresh mode.
  static constexpr int DEFAULT_FOREGROUND = COLOUR_LIGHT_GREY;
  static constexpr int DEFAULT_BACKGROUND = COLOUR_BLACK;

  // The page that exists before the program chooses a mode: 80 x 25 cells.
  Screen();

  // A fresh page 0 of columns x rows, black, light grey on black, the cursor
  // at the top left, the scrolling region every row but the last; every other
  // page is dropped.
  void set_mode(int columns, int rows);
  void set_colours(int foreground, int background);
  int foreground() const { return foreground_; }
  int background() const { return background_; }

  void clear();
  void locate(int row, int column);
  void set_scroll_region(int top_row, int bottom_row);

  // Printing. Each byte of `text` is drawn as one glyph at the cursor in the
  // current colours, and the cursor moves one column right. After a glyph in
  // the last column the cursor goes on to the next row (emit_newline) only if
  // more of `text` follows or `line_end` is set; otherwise it stays there with
  // a wrap pending. The next print that has text first takes that pending
  // line end; a print of "" with `line_end` only drops it, so that a full row
  // followed by a line end breaks the line once. `line_end` ends the line
  // after the text, unless the text's last glyph has just ended the row.
  void print(std::string_view text, bool line_end);
  // Starts a new row first when `text` would run past the last column and the
  // cursor is neither in column 1 nor at a pending wrap.
  void break_line_if_no_room(std::string_view text);
  // The cursor to column 1 of the next row, dropping a pending wrap. On row
  // scroll_bottom() the rows of the scrolling region move up one instead and
  // its bottom row is blanked in the background colour; on the last row below
  // the region the cursor stays on that row.
  void emit_newline();

  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool wrap_pending() const { return wrap_pending_; }
  int columns() const { return displayed().columns(); }
  int rows() const { return displayed().rows(); }
  int scroll_top() const { return scroll_top_; }
  int scroll_bottom() const { return scroll_bottom_; }

  static constexpr int PAGE_COUNT = 8;
  // Every pixel of page `from` onto page `to` (both below PAGE_COUNT); a page
  // that does not exist yet is created like page 0. Cursor, colours and wrap
  // are not pages' to copy.
  void copy_page(int from, int to);
  bool has_page(int index) const;

  Page& displayed() { return *displayed_.load(std::memory_order_acquire); }
  const Page& displayed() const { return *displayed_.load(std::memory_order_acquire); }

 private:
  Page& page(int index);

  std::array<std::unique_ptr<Page>, PAGE_COUNT> pages_;
  std::atomic<Page*> displayed_{nullptr};       // pages_[0]
  std::vector<std::unique_ptr<Page>> retired_;  // former pages 0, perhaps still being read
  int row_ = 1;
  int column_ = 1;
  bool wrap_pending_ = false;
  int foreground_ = DEFAULT_FOREGROUND;
  int background_ = DEFAULT_BACKGROUND;
  int scroll_top_ = 1;
  int scroll_bottom_ = 1;
};

}  // namespace rt
