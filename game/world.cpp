/*
 * Holds the text of the nine locations and the direction words from which the compass is drawn. At
 * start-up the words are copied into the shared game_state, where the turn loop looks up the
 * current location's entry. On each turn the location number selects the description printed below
 * the turn screen. The moves come from separate tables in the header, so a changed direction word
 * needs a matching change there.
 */
#include "game/world.h"

#include <array>

#include "game/printing.h"

namespace game {
namespace {

// The directions in which each location can be left, in location order. The
// compass marks a direction when its word occurs in the text; no direction
// word occurs inside another.
constexpr std::array<const char*, LOCATION_COUNT> EXIT_TEXTS{
    "WEST",         "EAST OR SOUTH", "NORTH OR SOUTH", "NORTH OR EAST", "EAST OR WEST",
    "EAST OR WEST", "NORTH OR WEST", "WEST OR SOUTH",  "EAST",
};

void describe_decorated_street() {
  print_line("Spooky decorations fill the windows of the houses. A cold chill");
  print_line("fills the air. Such a wonderful night to have Halloween.");
}

// The turn screen leaves the cursor on row 20, so three rows of text put the prompt on row 23 of
// 30.
void describe_darkening_street() {
  print_line("While you walk down the street, you notice one after another the");
  print_line("houses start to go dark, and the fellow candy lovers begin heading");
  print_line("home.");
}

void describe_fading_street() {
  print_line("Soon all the laughter and kids talking quickly fades away into");
  print_line("the night.");
}

void describe_street_entrance() {
  print_line("You are standing at the entranceway to another street. You have");
  print_line("the feeling of being watched wash over you.");
}

void describe_empty_street() {
  print_line("Every step you take fills the empty and darkened street with the|");
  print_line("sound of your footsteps.");
}

void describe_snapping_branches() {
  print_line("In the distance you hear the sound of branches being snapped...");
}

void describe_rotten_smell_street() {
  print_line("Just another houses away and the clean night air turns to a strong");
  print_line("smell of rotten food.");
}

void describe_porch_light_view() {
  print_line("Great. You can see your house not far from where your standing. -Thank");
  print_line("God.- You say, noticing that your Father remembered to leave the porch");
  print_line("light on.");
}

void describe_hobo_encounter() {
  print_line("Standing before you, stands a man, the sorta man one would expect to");
  print_line("see in a horror movie...in the light you notice he's a hobo!");
}

}  // namespace

// Has to run after run_game assigns a fresh GameState, because that assignment empties the exit
// texts.
void store_exit_names() {
  for (int k = 0; k < LOCATION_COUNT; ++k) {
    // Location k + 1 goes to entry k: k = 3 stores "NORTH OR EAST" for location 4, and the compass
    // then marks N and E.
    game_state.exit_names[static_cast<std::size_t>(k)] = EXIT_TEXTS[static_cast<std::size_t>(k)];
  }
}

// Nine separate tests rather than a chain: a location outside 1 to 9, which
// play never produces, simply prints nothing.
void describe_location() {
  // Exact comparison works because location holds only 0 or one of these small whole numbers. No
  // description changes it, so at most one is printed.
  if (game_state.location == DECORATED_STREET) describe_decorated_street();
  if (game_state.location == DARKENING_STREET) describe_darkening_street();
  if (game_state.location == FADING_STREET) describe_fading_street();
  if (game_state.location == STREET_ENTRANCE) describe_street_entrance();
  if (game_state.location == EMPTY_STREET) describe_empty_street();
  if (game_state.location == SNAPPING_BRANCHES) describe_snapping_branches();
  if (game_state.location == ROTTEN_SMELL_STREET) describe_rotten_smell_street();
  if (game_state.location == PORCH_LIGHT_VIEW) describe_porch_light_view();
  if (game_state.location == HOBO_ENCOUNTER) describe_hobo_encounter();
}

}  // namespace game
