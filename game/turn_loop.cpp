#include "game/turn_loop.h"

#include <span>
#include <string>

#include "game/command_editor.h"
#include "game/game_state.h"
#include "game/printing.h"
#include "game/world.h"
#include "runtime/api.h"

namespace game {
namespace {

using Lines = std::span<const char* const>;

constexpr int COMPASS_INDENT = 38;

const std::string HEADER_BLANK_ROW(74, ' ');
const std::string TITLE_LINE = std::string(30, ' ') + "Lanternprowlers" + std::string(25, ' ');
const std::string FIRST_CREDIT_LINE = std::string(33, ' ') + "A story of" + std::string(31, ' ');
const std::string SECOND_CREDIT_LINE = std::string(32, ' ') + "one evening";
const std::string THIRD_CREDIT_LINE = std::string(29, ' ') + "and a bag of candy";

constexpr std::array<const char*, 5> INTRO_LINES{
    "Well, wasn't it a wonderful night of trick or treating? You have a bag of",
    "candy for doing nothing but knocking on doors and saying three words. God,",
    "how you love this time of year. You notice just how quickly everyone leaves",
    "when the night comes to an end. A chill brushes past you and now it's time",
    "to head home.",
};

// Empty entries are empty rows.
constexpr std::array<const char*, 13> HELP_ROWS{
    "HERE ARE SOME BASIC COMMANDS THAT CAN BE USED IN THE GAME...",
    "",
    "NORTH, EAST ,SOUTH, AND WEST - MOVE TO AN AVAILABLE LOCATION",
    "EXAMINE (OBJECT)             - EXAMINE AN OBJECT",
    "USE (OBJECT)                 - USE AN OBJECT",
    "TAKE (OBJECT)                - TAKE OR MOVE AN OBJECT",
    "INVENTORY                    - VIEW YOUR INVENTORY",
    "DRINK                        - DRINK BEER",
    "UNLOCK                       - UNLOCK DOOR",
    "HELP                         - VIEW THIS SCREEN",
    "END                          - END GAME",
    "",
    "PRESS ANY KEY...",
};

constexpr std::array<const char*, 3> HOBO_ROWS{
    "He is quite a smelly human being. His clothes are torn and the stench",
    "like he hasn't bathed in three months. He looks crazed and wants your",
    "candy. He starts yelling...something about Zanbur and Turkey? How odd?",
};

constexpr std::array<const char*, 2> CANDY_BAG_ROWS{
    "A half filled pillow case. A fine mixture of candy bars, suckers, and",
    "a few cans of soda. The award of going out on a cold evening night.",
};

constexpr std::array<const char*, 6> GOOD_ENDING_LINES{
    "You start muttering some words, words of a great ninja, and ",
    "since you are dressed as a ninja. The sound of the candy and",
    "soda rattling around makes a sound like you wouldn't believe.",
    "Before you know it, the bag makes contact with the hobo's head",
    "and he falls like a ton of bricks. Not wasting a moments time",
    "you book it home and enjoy the rest of the night. Good times.",
};

constexpr std::array<const char*, 4> BAD_ENDING_LINES{
    "You hand your candy over and the hobo snatches it out of your hands",
    "and walks away. The stench and him muttering about Thanksgiving",
    "being ruined fills the air. Way to go kid. You lost your candy on",
    "the most excellent night of the year. Enjoy having no candy...sucker!",
};

void print_rows(Lines rows) {
  for (const char* row : rows) {
    if (*row == '\0') {
      print_empty_line();
    } else {
      print_line(row);
    }
  }
}

}  // namespace

void wait_for_key() {
  do {
    rt::checkpoint();
  } while (rt::read_key_string().empty());
}

namespace {

// Discards every queued key first, so that only a key pressed from now on
// ends the wait.
void wait_for_fresh_key() {
  do {
    rt::checkpoint();
  } while (!rt::read_key_string().empty());
  wait_for_key();
}

// No key is discarded before the wait: a key pressed before the intro was
// drawn ends it at once.
void show_intro() {
  print_empty_line();
  print_empty_line();
  print_rows(INTRO_LINES);
  print_empty_line();
  wait_for_key();
}

// The ten minutes start at the moment the intro's key is taken.
void start_clock() {
  game_state.deadline_seconds =
      static_cast<double>(static_cast<long double>(rt::time_of_day_seconds(CLOCK_ACCURACY)) +
                          static_cast<long double>(game_state.time_limit_total));
}

void set_time_limit() {
  game_state.time_limit_minutes = TIME_LIMIT_MINUTES;
  game_state.time_limit_seconds = TIME_LIMIT_SECONDS;
  game_state.time_limit_total =
      static_cast<float>(static_cast<long double>(game_state.time_limit_minutes) * SECONDS_PER_MINUTE +
                         static_cast<long double>(game_state.time_limit_seconds));
}

// The exit text of the current location, through the table's bound check.
std::string current_exit_name() {
  const long index = whole_number(game_state.location);
  if (!rt::holds(rt::check_array_index(index, 1, LOCATION_COUNT))) return {};
  return game_state.exit_names[static_cast<std::size_t>(index - 1)];
}

bool has_exit(const char* direction) { return rt::find_substring(current_exit_name(), direction) != 0; }

rt::Truth command_matches(std::span<const char* const> words) {
  rt::Truth matched = rt::FALSE_VALUE;
  for (const char* word : words) matched |= rt::strings_equal(game_state.command_text, word);
  return matched;
}

rt::Truth location_is(Location place) { return rt::truth(game_state.location == place); }

rt::Truth carrying_candy_bag() { return rt::truth(game_state.has_candy_bag == CANDY_BAG_CARRIED); }

// One step along the first pair that starts here; false when there is none.
bool take_move(std::span<const Move> moves) {
  for (const Move& move : moves) {
    if (game_state.location == move.start) {
      game_state.location = move.destination;
      return true;
    }
  }
  return false;
}

void show_screen(Lines rows) {
  rt::clear_screen();
  print_rows(rows);
  wait_for_fresh_key();
}

// The command's own keys are still in the type-ahead buffer, so the wait
// takes the first of them at once and the text and the end-of-program
// prompt appear together.
[[noreturn]] void show_ending(Lines lines) {
  rt::clear_screen();
  rt::set_text_colors(rt::COLOUR_GREEN, rt::COLOUR_BLACK);
  rt::clear_screen();
  print_rows(lines);
  print_empty_line();
  wait_for_key();
  rt::end_program();
}

void draw_compass() {
  print_text(rt::spaces_string(COMPASS_INDENT));
  if (has_exit("NORTH")) {
    print_line("N");
  } else {
    print_empty_line();
  }
  print_text("*---------------------------------* ");
  print_text(has_exit("WEST") ? "W" : " ");
  print_text(" + ");
  print_text(has_exit("EAST") ? "E" : " ");
  // Ends in column 80: the wrap stays pending and the line end takes the
  // cursor to the next row, with no blank row between.
  print_line(" *------------------------------------*");
  print_text(rt::spaces_string(COMPASS_INDENT));
  if (has_exit("SOUTH")) {
    print_line("S");
  } else {
    print_empty_line();
  }
}

}  // namespace

void draw_turn_screen() {
  rt::clear_screen();
  print_empty_line();
  print_empty_line();
  print_line(HEADER_BLANK_ROW);
  print_line(HEADER_BLANK_ROW);
  print_line(HEADER_BLANK_ROW);
  print_line(TITLE_LINE);
  print_line(HEADER_BLANK_ROW);
  print_line(FIRST_CREDIT_LINE);
  print_line(HEADER_BLANK_ROW);
  print_line(SECOND_CREDIT_LINE);
  print_empty_line();
  print_line(THIRD_CREDIT_LINE);
  print_empty_line();
  draw_compass();
  print_empty_line();
  print_line("If you are stuck just type HELP.");
  print_empty_line();
}

namespace {

// The first key press, of any kind, only ends the sleep; the discard then
// throws it away with the command's keys, so a second key is needed.
void show_help() {
  rt::clear_screen();
  print_rows(HELP_ROWS);
  rt::sleep_until_key();
  wait_for_fresh_key();
}

void show_inventory() {
  rt::clear_screen();
  print_line("INVENTORY...");
  print_empty_line();
  if (game_state.has_candy_bag == CANDY_BAG_CARRIED) print_line("A heavy bag of candy.");
  print_empty_line();
  print_line("PRESS ANY KEY...");
  wait_for_fresh_key();
}

void show_swing_bag() {
  constexpr std::array<const char*, 1> rows{"You swing it around and around. People stop and stare."};
  show_screen(rows);
}

void show_examine_hobo() { show_screen(HOBO_ROWS); }

void show_examine_candy_bag() { show_screen(CANDY_BAG_ROWS); }

[[noreturn]] void show_good_ending() { show_ending(GOOD_ENDING_LINES); }

[[noreturn]] void show_bad_ending() { show_ending(BAD_ENDING_LINES); }

// Each group is a test of its own, in this order. An information screen
// returns and the later tests simply fail; a move ends the handling at once,
// or the moves of one list would chain (EAST from 4 would end at 7).
void dispatch_command() {
  if (rt::holds(command_matches(CMD_QUIT))) rt::end_program();
  if (rt::holds(command_matches(CMD_HELP))) show_help();
  if (rt::holds(command_matches(CMD_INVENTORY))) show_inventory();
  if (rt::holds(command_matches(CMD_NORTH)) && take_move(NORTH_MOVES)) return;
  if (rt::holds(command_matches(CMD_EAST)) && take_move(EAST_MOVES)) return;
  if (rt::holds(command_matches(CMD_SOUTH)) && take_move(SOUTH_MOVES)) return;
  if (rt::holds(command_matches(CMD_WEST)) && take_move(WEST_MOVES)) return;
  if (rt::holds(command_matches(CMD_SWING_BAG))) show_swing_bag();
  if (rt::holds(command_matches(CMD_EXAMINE_HOBO) & location_is(HOBO_ENCOUNTER))) show_examine_hobo();
  if (rt::holds(command_matches(CMD_EXAMINE_CANDY_BAG) & carrying_candy_bag())) show_examine_candy_bag();
  if (rt::holds(command_matches(CMD_USE_CANDY_BAG) & carrying_candy_bag() & location_is(HOBO_ENCOUNTER))) {
    show_good_ending();
  }
  if (rt::holds(command_matches(CMD_GIVE_CANDY_BAG))) show_bad_ending();
}

// One command: the prompt, the timed editor, normalisation and dispatch.
void handle_command() {
  print_text("> ");
  game_state.command_text = read_command_with_timer();
  game_state.command_text =
      rt::trim_leading_spaces(rt::trim_trailing_spaces(rt::upper_case_string(game_state.command_text)));
  dispatch_command();
}

}  // namespace

void run_game() {
  game_state = GameState{};
  game_state.location = DECORATED_STREET;
  game_state.has_candy_bag = CANDY_BAG_CARRIED;
  rt::set_screen_mode(rt::SCREEN_MODE_640X480_16);
  rt::set_text_colors(rt::COLOUR_LIGHT_GREY, rt::COLOUR_BLACK);
  rt::clear_screen();
  set_time_limit();
  store_exit_names();
  show_intro();
  start_clock();
  for (;;) {
    rt::checkpoint();
    draw_turn_screen();
    describe_location();
    handle_command();
  }
}

}  // namespace game
