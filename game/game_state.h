#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace game {

// The nine places along the route home, numbered in the order the route
// passes them. A location is held in single precision like the game's other
// numbers and compared exactly with these whole numbers.
using Location = float;
inline constexpr Location DECORATED_STREET = 1;
inline constexpr Location DARKENING_STREET = 2;
inline constexpr Location FADING_STREET = 3;
inline constexpr Location STREET_ENTRANCE = 4;
inline constexpr Location EMPTY_STREET = 5;
inline constexpr Location SNAPPING_BRANCHES = 6;
inline constexpr Location ROTTEN_SMELL_STREET = 7;
inline constexpr Location PORCH_LIGHT_VIEW = 8;
inline constexpr Location HOBO_ENCOUNTER = 9;
inline constexpr int LOCATION_COUNT = 9;

// The four ways a game ends. Nothing records which one happened: each is a
// path of the program that finishes in the run-time's end of the program.
enum class Ending : std::uint8_t {
  ENDING_HOBO_FELLED,
  ENDING_CANDY_SURRENDERED,
  ENDING_LOST_ON_WAY_HOME,
  ENDING_PLAYER_QUIT,
};

// The value of has_candy_bag while the player carries the bag: always.
inline constexpr float CANDY_BAG_CARRIED = 1;

struct GameState {
  Location location = 0;
  float has_candy_bag = 0;
  // The clock reading at which the time runs out; 0 until the intro's key.
  double deadline_seconds = 0;
  float time_limit_minutes = 0;
  float time_limit_seconds = 0;
  float time_limit_total = 0;
  // The exit text of location k is entry k - 1.
  std::array<std::string, LOCATION_COUNT> exit_names;
  std::string command_text;
};

// The one state record of the game. Only the program thread touches it.
extern GameState game_state;

// A value turned into a whole number: to nearest, ties to even.
long whole_number(float value);

}  // namespace game
