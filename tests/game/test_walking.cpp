// Command dispatch and movement: the route, every move list in its order,
// blocked ways, the words of each group and the location-bound commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/turn_loop.h"
#include "tests/game/play.h"

namespace game_test {
namespace {

constexpr int HEADER_ROW = 1;
constexpr int NO_EXIT = 0;

// The locations a game passes through, as its frames show them.
std::vector<int> locations_seen(Script script) {
  std::vector<int> seen;
  rt::sim::SimHost sim(std::move(script));
  sim.on_frame([&](const rt::Frame&) {
    const int location = static_cast<int>(game::game_state.location);
    if (seen.empty() || seen.back() != location) seen.push_back(location);
  });
  sim.run(game::run_game);
  return seen;
}

TEST(Walking, TheRouteLeadsFromTheStreetToTheHoboAndBack) {
  std::vector<std::string> commands = route_to(9);
  for (const char* back : {"E", "S", "W", "W", "W", "N", "N", "E"}) commands.emplace_back(back);
  EXPECT_EQ(locations_seen(game_script(commands)),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

// Where each direction leads from each location; one command is one step,
// also where a later pair of the list starts where an earlier one ends.
struct ExitRow {
  int location;
  int north, east, south, west;
};
const std::vector<ExitRow> EXITS{
    {1, NO_EXIT, NO_EXIT, NO_EXIT, 2}, {2, NO_EXIT, 1, 3, NO_EXIT}, {3, 2, NO_EXIT, 4, NO_EXIT},
    {4, 3, 5, NO_EXIT, NO_EXIT},       {5, NO_EXIT, 6, NO_EXIT, 4}, {6, NO_EXIT, 7, NO_EXIT, 5},
    {7, 8, NO_EXIT, NO_EXIT, 6},       {8, NO_EXIT, NO_EXIT, 7, 9}, {9, NO_EXIT, 8, NO_EXIT, NO_EXIT},
};

TEST(Walking, EachDirectionMovesOneStepOrNothing) {
  for (const ExitRow& row : EXITS) {
    const std::vector<std::pair<const char*, int>> directions{
        {"NORTH", row.north}, {"EAST", row.east}, {"SOUTH", row.south}, {"WEST", row.west}};
    for (const auto& [direction, destination] : directions) {
      std::vector<std::string> commands = route_to(row.location);
      commands.emplace_back(direction);
      const Played played = play(game_script(commands));
      const int expected = destination == NO_EXIT ? row.location : destination;
      EXPECT_EQ(game::game_state.location, static_cast<float>(expected))
          << direction << " at " << row.location << "\n"
          << played.describe();
    }
  }
}

// The words of the direction groups, and what normalisation makes of the
// typing around them.
TEST(Walking, DirectionWordsMatchOnlyTheWholeNormalisedCommand) {
  struct Case {
    const char* typed;  // at location 3
    int destination;
  };
  const std::vector<Case> cases{
      {"N", 2},         {"NORTH", 2}, {"GO NORTH", 2},   {"go north", 2}, {"  GO NORTH ", 2},
      {"GO  NORTH", 3}, {"GO N", 3},  {"NORTHWARDS", 3}, {"S", 4},        {"GO SOUTH", 4},
      {"", 3},          {"   ", 3},   {"WEST", 3},       {"GO EAST", 3},
  };
  for (const Case& c : cases) {
    const Played played = play(game_script({"W", "S", c.typed}));
    EXPECT_EQ(game::game_state.location, static_cast<float>(c.destination)) << "\"" << c.typed << "\"\n"
                                                                            << played.describe();
  }
}

// Which screen a command leads to, by the first row it leaves on the screen;
// a command that matches nothing leaves the turn screen, whose row 1 is empty.
TEST(Dispatch, GroupWordsAndTheirConditions) {
  struct Case {
    int location;
    const char* typed;
    const char* first_row;
  };
  const char* const TURN_SCREEN = "";
  const char* const HELP = golden::HELP.front().c_str();
  const char* const INVENTORY = golden::INVENTORY.front().c_str();
  const char* const SWING = golden::SWING_BAG.front().c_str();
  const char* const HOBO = golden::EXAMINE_HOBO.front().c_str();
  const char* const CANDY_BAG = golden::EXAMINE_CANDY_BAG.front().c_str();
  const char* const GOOD = golden::GOOD_ENDING.front().c_str();
  const char* const BAD = golden::BAD_ENDING.front().c_str();
  const std::vector<Case> cases{
      {1, "HELP", HELP},
      {1, "H", HELP},
      {1, "HELP ME", TURN_SCREEN},
      {1, "INVENTORY", INVENTORY},
      {1, "INV", INVENTORY},
      {1, "ITEMS", INVENTORY},
      {1, "I", INVENTORY},
      {1, "ITEM", TURN_SCREEN},
      {1, "SWING BAG", SWING},
      {1, "EXAMINE HOBO", TURN_SCREEN},
      {8, "EXAMINE HOBO", TURN_SCREEN},
      {9, "EXAMINE HOBO", HOBO},
      {1, "EXAMINE CANDY BAG", CANDY_BAG},
      {9, "EXAMINE CANDY BAG", CANDY_BAG},
      {8, "USE CANDY BAG", TURN_SCREEN},
      {9, "USE CANDY BAG", GOOD},
      {1, "GIVE CANDY BAG", BAD},
      {8, "GIVE CANDY BAG", BAD},
      {1, "QUIT GAME", TURN_SCREEN},
      {1, "TAKE", TURN_SCREEN},
      {1, "DRINK", TURN_SCREEN},
      {1, "UNLOCK", TURN_SCREEN},
      {1, "EXAMINE", TURN_SCREEN},
      {1, "USE BAG", TURN_SCREEN},
      {1, "SWING  BAG", TURN_SCREEN},
  };
  for (const Case& c : cases) {
    std::vector<std::string> commands = route_to(c.location);
    commands.emplace_back(c.typed);
    const Played played = play(game_script(commands));
    SCOPED_TRACE(std::string(c.typed) + " at " + std::to_string(c.location));
    EXPECT_TRUE(played.waiting()) << played.describe();
    EXPECT_EQ(played.screen.trimmed_row(HEADER_ROW), c.first_row) << played.describe();
    EXPECT_EQ(game::game_state.location, static_cast<float>(c.location));
  }
}

}  // namespace
}  // namespace game_test
