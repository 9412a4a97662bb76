#pragma once

// The operations a program calls on the text-screen run-time. They act on the
// current Runtime (runtime.h) and are called on the program thread only.

#include <source_location>
#include <string>

#include "runtime/colours.h"
#include "runtime/key_codes.h"
#include "runtime/number_format.h"
#include "runtime/strings.h"
#include "runtime/truth.h"

namespace rt {

// An argument out of range is reported as failure 5, "Illegal function call",
// with the caller's line, and the operation does nothing; an operation that
// returns a value says what it returns then.

// The screen. Rows and columns are counted from 1; colours are the indices of
// colours.h.
inline constexpr int SCREEN_MODE_640X480_16 = 12;  // 80 x 30 cells of 8 x 16 pixels

void set_screen_mode(int mode, std::source_location where = std::source_location::current());
void set_text_colors(int foreground, int background,
                     std::source_location where = std::source_location::current());
void clear_screen();
void locate_cursor(int row, int column, std::source_location where = std::source_location::current());
// Printing follows the contract of Screen::print, break_line_if_no_room and
// emit_newline in runtime/screen.h: where the cursor goes, the last column and
// its pending wrap, and scrolling.
void print_string(const std::string& text, bool line_end);
void break_line_if_no_room(const std::string& text);
void emit_newline();
int cursor_row();
int cursor_column();
// Every pixel of page `from` onto page `to` (0 is the page on view); a page
// that does not exist yet is created like page 0.
void copy_page(int from, int to, std::source_location where = std::source_location::current());

// Keys.
// The oldest code of the KeyEventQueue (key_codes.h), taken out of it;
// KEY_CODE_NONE when it is empty.
int read_key_event();
// The oldest key of the TypeAheadBuffer, taken out of it, or "" when it is
// empty: one character, or a zero byte and the scan code of an extended key.
// Yields the processor once on every call.
std::string read_key_string();
// Returns at the first key press after the call, of any key; takes nothing
// from the queues.
void sleep_until_key();

// Time.
// Seconds since local midnight, rounded to a multiple of `accuracy` (above 0;
// after a failure, whole milliseconds). The reading keeps growing past
// midnight for the rest of the run, so that time differences within one run
// are always true.
double time_of_day_seconds(double accuracy, std::source_location where = std::source_location::current());
// Paces a loop to at most `frames_per_second` (above 0) passes a second on one
// fixed grid for the whole process.
void limit_rate(double frames_per_second, std::source_location where = std::source_location::current());

// Presentation.
// Shows page 0 as drawn so far. The first call after automatic presentation
// switches to manual presentation, in which the window shows only presented
// frames.
void present_frame();
// The run-time shows page 0 by itself again, about every 32 ms.
void enable_auto_display();

// Program control.
// The program calls this between its steps and in every pass of a wait loop:
// it is where pause, stop and failure reports take effect.
void checkpoint();
void service_statement_boundary();
// "Press any key to continue" on the last row, one fresh key, and the end of
// the program with exit code EXIT_NORMAL (exit_codes.h). Never returns.
[[noreturn]] void end_program();
// Truth whether lower <= index <= upper. An index outside is reported as
// failure 9, "Subscript out of range", with the caller's line.
Truth check_array_index(long index, long lower, long upper,
                        std::source_location where = std::source_location::current());

}  // namespace rt
