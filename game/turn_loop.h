#pragma once

#include <array>
#include <cstddef>

namespace game {

// The words of one command group, compared byte for byte with the whole of
// the normalised command.
template <std::size_t N>
using CommandWords = std::array<const char*, N>;

inline constexpr CommandWords<4> CMD_QUIT{"END", "QUIT", "EXIT", "Q"};
inline constexpr CommandWords<2> CMD_HELP{"HELP", "H"};
inline constexpr CommandWords<4> CMD_INVENTORY{"INVENTORY", "INV", "ITEMS", "I"};
inline constexpr CommandWords<3> CMD_NORTH{"GO NORTH", "NORTH", "N"};
inline constexpr CommandWords<3> CMD_EAST{"GO EAST", "EAST", "E"};
inline constexpr CommandWords<3> CMD_SOUTH{"GO SOUTH", "SOUTH", "S"};
inline constexpr CommandWords<3> CMD_WEST{"GO WEST", "WEST", "W"};
inline constexpr CommandWords<1> CMD_SWING_BAG{"SWING BAG"};
inline constexpr CommandWords<1> CMD_EXAMINE_HOBO{"EXAMINE HOBO"};
inline constexpr CommandWords<1> CMD_EXAMINE_CANDY_BAG{"EXAMINE CANDY BAG"};
inline constexpr CommandWords<1> CMD_USE_CANDY_BAG{"USE CANDY BAG"};
inline constexpr CommandWords<1> CMD_GIVE_CANDY_BAG{"GIVE CANDY BAG"};

// The whole game, from start-up to an ending; it ends only inside the
// run-time's end of the program. Starts from a fresh state every time.
void run_game();

// One command: the prompt, the timed editor, normalisation and dispatch.
void handle_command();

// Takes one key from the type-ahead buffer, waiting for it if there is none.
void wait_for_key();
// Discards every queued key first, so that only a key pressed from now on
// ends the wait.
void wait_for_fresh_key();

// Clears the screen and draws rows 1 to 19: header, compass, hint.
void draw_turn_screen();
void draw_compass();

// Carries out command_text.
void dispatch_command();

void show_help();
void show_inventory();
void show_swing_bag();
void show_examine_hobo();
void show_examine_candy_bag();

[[noreturn]] void show_good_ending();
[[noreturn]] void show_bad_ending();

}  // namespace game
