#include "game/command_editor.h"

#include <cmath>

#include "game/game_state.h"
#include "game/printing.h"
#include "runtime/api.h"

namespace game {
namespace {

// The editor paces its frames to this rate; it takes one key code a frame.
constexpr double INPUT_FRAMES_PER_SECOND = 30;

constexpr int DISPLAYED_PAGE = 0;
// Holds the finished turn screen for the whole call, so that every frame can
// start from it instead of erasing the echo and the countdown one by one.
constexpr int SAVED_PAGE = 1;

// The editor holds its key code in a single float, like the game's other numbers.
constexpr auto KEY_BACKSPACE = static_cast<float>(rt::KEY_CODE_BACKSPACE);
constexpr auto KEY_ENTER = static_cast<float>(rt::KEY_CODE_ENTER);
constexpr auto NO_KEY = static_cast<float>(rt::KEY_CODE_NONE);
// A character's code is its byte value.
constexpr auto KEY_SPACE = static_cast<float>(' ');

const char* const COUNTDOWN_TEMPLATE = " ###:##.###";

bool in_range(float code, char first, char last) {
  return code >= static_cast<float>(first) && code <= static_cast<float>(last);
}

bool is_typed_character(float key_code) {
  return in_range(key_code, 'A', 'Z') || in_range(key_code, 'a', 'z') || key_code == KEY_SPACE;
}

}  // namespace

// Unpaced passes of three reads: one code, then two keys of the type-ahead
// buffer, the second of which tells whether that buffer is empty. It ends in
// the first pass that found both queues empty.
void flush_key_queues() {
  rt::Truth queues_empty = rt::FALSE_VALUE;
  do {
    rt::checkpoint();
    const auto key_code = static_cast<float>(rt::read_key_event());
    rt::read_key_string();
    const rt::Truth buffer_empty = rt::strings_equal(rt::read_key_string(), "");
    queues_empty = rt::truth(key_code == NO_KEY) & buffer_empty;
  } while (!rt::holds(queues_empty));
}

namespace {

// The typed text after one key code: Backspace takes the last character off,
// a letter or a space is added (a letter as a capital), anything else changes
// nothing.
std::string apply_key_code(const std::string& typed_text, float key_code) {
  if (key_code == KEY_BACKSPACE)
    return rt::left_of_string(typed_text, static_cast<long>(typed_text.size()) - 1);
  if (is_typed_character(key_code)) {
    const std::string character = rt::string_from_char_code(static_cast<int>(whole_number(key_code)));
    return rt::upper_case_string(rt::concatenate_strings(typed_text, character));
  }
  return typed_text;
}

// The countdown at COUNTDOWN_ROW, COUNTDOWN_COLUMN.
void draw_time_left(long double time_left) {
  rt::locate_cursor(COUNTDOWN_ROW, COUNTDOWN_COLUMN);
  // No line-fit check: the countdown always fits on its row.
  rt::print_string(countdown_text(time_left), true);
}

// The ending when the ten minutes are over.
[[noreturn]] void show_time_up_ending() {
  rt::clear_screen();
  print_line("You get lost finding your way home and now you are one of those kids on");
  print_line("the milk carton's. Pity, well at least you didn't lose to a hobo!");
  // The editor presents its frames itself, so the ending's text must be
  // presented before the end of the program takes over.
  rt::present_frame();
  rt::end_program();
}

// Draws the countdown and ends the game once no time is left. The test reads
// the time left itself, not the rounded figures shown.
void take_time_step() {
  const long double time_left = static_cast<long double>(game_state.deadline_seconds) -
                                static_cast<long double>(rt::time_of_day_seconds(CLOCK_ACCURACY));
  draw_time_left(time_left);
  if (time_left <= 0) show_time_up_ending();
}

}  // namespace

std::string read_command_with_timer() {
  const auto prompt_column = static_cast<float>(rt::cursor_column());
  const auto prompt_row = static_cast<float>(rt::cursor_row());
  rt::copy_page(DISPLAYED_PAGE, SAVED_PAGE);
  flush_key_queues();

  std::string typed_text;
  float key_code = NO_KEY;
  do {
    rt::checkpoint();
    rt::limit_rate(INPUT_FRAMES_PER_SECOND);
    rt::copy_page(SAVED_PAGE, DISPLAYED_PAGE);
    rt::locate_cursor(static_cast<int>(whole_number(prompt_row)),
                      static_cast<int>(whole_number(prompt_column)));
    // The echo comes before the frame's key is read, so a key's effect shows
    // one frame later.
    print_line(typed_text);
    key_code = static_cast<float>(rt::read_key_event());
    typed_text = apply_key_code(typed_text, key_code);
    take_time_step();
    rt::present_frame();
  } while (key_code != KEY_ENTER);

  rt::enable_auto_display();
  return typed_text;
}

std::string countdown_text(long double time_left) {
  const auto minutes_left = static_cast<float>(std::trunc(time_left / SECONDS_PER_MINUTE));
  const auto seconds_left =
      static_cast<float>(time_left - static_cast<long double>(minutes_left) * SECONDS_PER_MINUTE);
  std::string countdown;
  const int seconds_field = rt::format_number_with_template(COUNTDOWN_TEMPLATE, minutes_left, 0, countdown);
  rt::format_number_with_template(COUNTDOWN_TEMPLATE, seconds_left, seconds_field, countdown);
  return countdown;
}

}  // namespace game
