/*
 * Defines the one shared game record and the float-to-integer rounding.
 */
#include "game/game_state.h"

#include <cmath>

namespace game {

GameState game_state;

long whole_number(float value) { return static_cast<long>(std::nearbyint(value)); }

}  // namespace game
