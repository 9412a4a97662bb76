/*
 * Forwards the program's calls to the current Runtime and its Screen, checking arguments on the
 * way. A refused argument is reported with the line of the calling code, and control then comes
 * back here, so each operation also has to skip or replace the work itself.
 */
#include "runtime/api.h"

#include "runtime/runtime.h"

namespace rt {
namespace {

constexpr int SCREEN_COLUMNS = LARGEST_PAGE_COLUMNS;
constexpr int SCREEN_ROWS = LARGEST_PAGE_ROWS;
// What a clock reading with a refused accuracy is rounded to.
constexpr double FALLBACK_CLOCK_ACCURACY = 0.001;

Runtime& runtime() { return Runtime::current(); }
Screen& screen() { return runtime().screen(); }

// Hands the verdict back so that the caller can guard its work with it. The line is right only
// because `where` is a default argument of the public functions, filled in at their call sites.
bool illegal_unless(bool valid, const std::source_location& where) {
  if (!valid) runtime().raise_illegal_function_call(static_cast<int>(where.line()));
  return valid;
}

bool is_colour(int index) { return index >= 0 && index < COLOUR_COUNT; }

}  // namespace

void set_screen_mode(int mode, std::source_location where) {
  if (illegal_unless(mode == SCREEN_MODE_640X480_16, where)) {
    screen().set_mode(SCREEN_COLUMNS, SCREEN_ROWS);
  }
}

void set_text_colors(int foreground, int background, std::source_location where) {
  // Both colours are checked before either is set, so one bad index leaves the pair unchanged.
  if (illegal_unless(is_colour(foreground) && is_colour(background), where)) {
    screen().set_colours(foreground, background);
  }
}

void clear_screen() { screen().clear(); }

void locate_cursor(int row, int column, std::source_location where) {
  // The limits are those of the screen's present mode, not the constants above.
  const bool on_screen = row >= 1 && row <= screen().rows() && column >= 1 && column <= screen().columns();
  if (illegal_unless(on_screen, where)) screen().locate(row, column);
}

void print_string(const std::string& text, bool line_end) { screen().print(text, line_end); }
void break_line_if_no_room(const std::string& text) { screen().break_line_if_no_room(text); }
void emit_newline() { screen().emit_newline(); }
int cursor_row() { return screen().cursor_row(); }
int cursor_column() { return screen().cursor_column(); }

void copy_page(int from, int to, std::source_location where) {
  // The range tests come first, so has_page is asked only about a number in range. The target
  // needs no such test, as copying creates it: the editor's first copy from 0 to 1 relies on this.
  const bool valid =
      from >= 0 && from < Screen::PAGE_COUNT && to >= 0 && to < Screen::PAGE_COUNT && screen().has_page(from);
  if (illegal_unless(valid, where)) screen().copy_page(from, to);
}

int read_key_event() { return runtime().read_key_event(); }
std::string read_key_string() { return runtime().read_key_string(); }
void sleep_until_key() { runtime().sleep_until_key(); }

double time_of_day_seconds(double accuracy, std::source_location where) {
  // Written so that NaN is refused too.
  if (!illegal_unless(accuracy > 0, where)) accuracy = FALLBACK_CLOCK_ACCURACY;
  // Reached after a refused accuracy as well, with the fallback in its place.
  return runtime().time_of_day_seconds(accuracy);
}

void limit_rate(double frames_per_second, std::source_location where) {
  if (illegal_unless(frames_per_second > 0, where)) runtime().limit_rate(frames_per_second);
}

void present_frame() { runtime().present_frame(); }
void enable_auto_display() { runtime().enable_auto_display(); }
void checkpoint() { runtime().checkpoint(); }
void service_statement_boundary() { runtime().service_statement_boundary(); }
void end_program() { runtime().end_program(); }

Truth check_array_index(long index, long lower, long upper, std::source_location where) {
  if (index >= lower && index <= upper) return TRUE_VALUE;
  // Reported directly, since illegal_unless can only raise the other failure.
  runtime().raise_failure(
      {ERROR_SUBSCRIPT_OUT_OF_RANGE, static_cast<int>(where.line()), "Subscript out of range"});
  // Lets the caller skip the access: index 0 with bounds 1 to 9 ends here, and current_exit_name
  // then returns an empty text.
  return FALSE_VALUE;
}

}  // namespace rt
