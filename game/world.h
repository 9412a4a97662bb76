#pragma once

#include <array>

#include "game/game_state.h"

namespace game {

// The directions in which each location can be left, in location order. The
// compass marks a direction when its word occurs in the text; no direction
// word occurs inside another.
inline constexpr std::array<const char*, LOCATION_COUNT> EXIT_TEXTS{
    "WEST",         "EAST OR SOUTH", "NORTH OR SOUTH", "NORTH OR EAST", "EAST OR WEST",
    "EAST OR WEST", "NORTH OR WEST", "WEST OR SOUTH",  "EAST",
};

// Fills exit_names, entry by entry in location order, each with its own copy.
void store_exit_names();

// One routine per location: prints its description lines.
void describe_decorated_street();
void describe_darkening_street();
void describe_fading_street();
void describe_street_entrance();
void describe_empty_street();
void describe_snapping_branches();
void describe_rotten_smell_street();
void describe_porch_light_view();
void describe_hobo_encounter();

// Prints the description of the current location from the cursor on.
void describe_location();

// One step of a direction command: from start to destination.
struct Move {
  Location start;
  Location destination;
};

// Tested in this order; the first pair that starts at the current location
// is the move. A later pair may start where an earlier one ends, which is why
// a move must end the handling of the command at once.
inline constexpr std::array<Move, 3> NORTH_MOVES{{
    {STREET_ENTRANCE, FADING_STREET},
    {FADING_STREET, DARKENING_STREET},
    {ROTTEN_SMELL_STREET, PORCH_LIGHT_VIEW},
}};
inline constexpr std::array<Move, 5> EAST_MOVES{{
    {DARKENING_STREET, DECORATED_STREET},
    {HOBO_ENCOUNTER, PORCH_LIGHT_VIEW},
    {STREET_ENTRANCE, EMPTY_STREET},
    {EMPTY_STREET, SNAPPING_BRANCHES},
    {SNAPPING_BRANCHES, ROTTEN_SMELL_STREET},
}};
inline constexpr std::array<Move, 3> SOUTH_MOVES{{
    {DARKENING_STREET, FADING_STREET},
    {FADING_STREET, STREET_ENTRANCE},
    {PORCH_LIGHT_VIEW, ROTTEN_SMELL_STREET},
}};
inline constexpr std::array<Move, 5> WEST_MOVES{{
    {PORCH_LIGHT_VIEW, HOBO_ENCOUNTER},
    {ROTTEN_SMELL_STREET, SNAPPING_BRANCHES},
    {SNAPPING_BRANCHES, EMPTY_STREET},
    {EMPTY_STREET, STREET_ENTRANCE},
    {DECORATED_STREET, DARKENING_STREET},
}};

}  // namespace game
