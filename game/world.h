#pragma once

#include <array>

#include "game/game_state.h"

namespace game {

// Fills exit_names, entry by entry in location order, each with its own copy.
void store_exit_names();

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
