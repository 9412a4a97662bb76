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

// Takes one key from the type-ahead buffer, waiting for it if there is none.
void wait_for_key();

// Clears the screen and draws rows 1 to 19: header, compass, hint.
void draw_turn_screen();

}  // namespace game
