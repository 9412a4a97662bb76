// Every screen of the game as golden text: the intro, the turn screen at each
// location, the information screens and the endings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state.h"
#include "runtime/colours.h"
#include "tests/game/play.h"
#include "tests/support/golden_texts.h"

namespace game_test {
namespace {

using golden::Rows;

// The endings are checked on rows 1 to 29 as ordinary text. Row 30 is left out because it holds
// the end-of-program prompt, which a check for blank rows would reject.
constexpr int SCROLLING_ROWS = 29;

// Rows from row 1 on, trailing spaces cut; every row after them is blank.
void expect_rows_from_top(const Played& played, const Rows& rows, int last_row_checked) {
  // Screen rows count from 1 and the vector from 0, hence the row - 1. Expected rows beyond
  // last_row_checked are not compared, so the caller must pass a limit that covers them all.
  for (int row = 1; row <= last_row_checked; ++row) {
    const std::string expected =
        row <= static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row - 1)] : "";
    EXPECT_EQ(played.screen.trimmed_row(row), expected) << "row " << row << "\n" << played.describe();
  }
}

// Both ends of the range are checked, blank rows included, and the background must be black
// throughout.
void expect_colours(const Played& played, int first_row, int last_row, int foreground) {
  for (int row = first_row; row <= last_row; ++row) {
    EXPECT_TRUE(played.screen.row_in_colours(row, foreground, rt::COLOUR_BLACK)) << "row " << row << "\n"
                                                                                 << played.describe();
  }
}

// An empty script leaves the game at its first wait. The two blank entries push the golden text
// down to row 3, and the rows below it must be blank.
TEST(Intro, StandsOnRowsThreeToSevenUntilAKey) {
  const Played played = play(Script{});
  ASSERT_TRUE(played.waiting()) << played.describe();
  Rows rows{"", ""};
  rows.insert(rows.end(), golden::INTRO.begin(), golden::INTRO.end());
  expect_rows_from_top(played, rows, LAST_ROW);
  expect_colours(played, 1, LAST_ROW, rt::COLOUR_LIGHT_GREY);
}

// A lone modifier or lock key yields no key for the type-ahead buffer; the
// press that ends a pause is swallowed. Neither ends the intro.
TEST(Intro, IgnoresModifiersAndThePressThatEndsAPause) {
  struct Case {
    const char* name;
    std::vector<rt::KeyStroke> strokes;
  };
  const std::vector<Case> cases{
      {"shift", {rt::KeyStroke::press(rt::NamedKey::LEFT_SHIFT)}},
      {"ctrl", {rt::KeyStroke::press(rt::NamedKey::RIGHT_CTRL)}},
      {"alt", {rt::KeyStroke::press(rt::NamedKey::LEFT_ALT)}},
      {"caps lock", {rt::KeyStroke::press(rt::NamedKey::CAPS_LOCK)}},
      {"num lock", {rt::KeyStroke::press(rt::NamedKey::NUM_LOCK)}},
      {"scroll lock", {rt::KeyStroke::press(rt::NamedKey::SCROLL_LOCK)}},
      {"pause, then a letter", {rt::KeyStroke::press(rt::NamedKey::PAUSE), rt::KeyStroke::press('x')}},
  };
  for (const Case& c : cases) {
    Script script;
    script.keys(c.strokes);
    const Played played = play(script);
    EXPECT_TRUE(played.waiting()) << c.name << "\n" << played.describe();
    // Row 7 is the last row of the intro, so finding its text there shows that the intro still
    // stands. In the Pause case the 'x' goes to ending the pause; without the Pause it would end
    // the intro, as the next test shows.
    EXPECT_EQ(played.screen.trimmed_row(7), golden::INTRO.back()) << c.name << "\n" << played.describe();
  }
}

TEST(Intro, EndsOnAnyKeyThatYieldsAKey) {
  const std::vector<rt::KeyStroke> keys{
      rt::KeyStroke::press('x'),
      rt::KeyStroke::press('\r'),
      rt::KeyStroke::press(27),
      rt::KeyStroke::press(rt::NamedKey::UP),
      rt::KeyStroke::press(rt::NamedKey::F5),
  };
  for (const rt::KeyStroke& key : keys) {
    Script script;
    script.keys({key});
    const Played played = play(script);
    // On the turn screen row 6 is the first row of the header, so this text shows that the intro
    // has given way to the first turn.
    EXPECT_EQ(played.screen.trimmed_row(6), "                              Lanternprowlers")
        << played.describe();
  }
}

// What the turn screen shows at one location. An empty north or south stands for a blank row. The
// pointers own nothing, so the strings they point into must outlive the table.
struct LocationCase {
  int location;
  const char* north;   // row 14
  const char* middle;  // row 15, all 80 columns
  const char* south;   // row 16
  Rows description;
};

// In the four variants a missing direction is replaced by a space, so the plus sign and the frame
// keep their columns. Location 1 shows W alone, and W is the command that leads on to location 2.
const std::string COMPASS_BOTH_SIDES =
    "*---------------------------------* W + E *------------------------------------*";
const std::string COMPASS_WEST =
    "*---------------------------------* W +   *------------------------------------*";
const std::string COMPASS_EAST =
    "*---------------------------------*   + E *------------------------------------*";
const std::string COMPASS_NEITHER =
    "*---------------------------------*   +   *------------------------------------*";
const char* const NORTH_MARK = "                                      N";
const char* const SOUTH_MARK = "                                      S";

// The table stores c_str() pointers into the compass strings, so it must stay below them: objects
// in one source file are initialised in the order of their definitions. The descriptions are
// indexed by location number, so entry 0 is not used here.
const std::vector<LocationCase> LOCATIONS{
    {1, "", COMPASS_WEST.c_str(), "", golden::LOCATION_DESCRIPTIONS[1]},
    {2, "", COMPASS_EAST.c_str(), SOUTH_MARK, golden::LOCATION_DESCRIPTIONS[2]},
    {3, NORTH_MARK, COMPASS_NEITHER.c_str(), SOUTH_MARK, golden::LOCATION_DESCRIPTIONS[3]},
    {4, NORTH_MARK, COMPASS_EAST.c_str(), "", golden::LOCATION_DESCRIPTIONS[4]},
    {5, "", COMPASS_BOTH_SIDES.c_str(), "", golden::LOCATION_DESCRIPTIONS[5]},
    {6, "", COMPASS_BOTH_SIDES.c_str(), "", golden::LOCATION_DESCRIPTIONS[6]},
    {7, NORTH_MARK, COMPASS_WEST.c_str(), "", golden::LOCATION_DESCRIPTIONS[7]},
    {8, "", COMPASS_WEST.c_str(), SOUTH_MARK, golden::LOCATION_DESCRIPTIONS[8]},
    {9, "", COMPASS_EAST.c_str(), "", golden::LOCATION_DESCRIPTIONS[9]},
};

TEST(TurnScreen, ShowsHeaderCompassHintDescriptionAndPromptAtEveryLocation) {
  for (const LocationCase& c : LOCATIONS) {
    const Played played = play(game_script(route_to(c.location)));
    ASSERT_TRUE(played.waiting()) << "location " << c.location << "\n" << played.describe();
    // These entries fill rows 1 to 19, so the description starts on row 20 and the prompt follows
    // directly after it. At location 2 the description has three rows, 20 to 22, which puts the
    // prompt on row 23.
    Rows rows{"",       "",
              "",       "",
              "",       "                              Lanternprowlers",
              "",       "                                 A story of",
              "",       "                                one evening",
              "",       "                             and a bag of candy",
              "",       c.north,
              c.middle, c.south,
              "",       "If you are stuck just type HELP.",
              ""};
    rows.insert(rows.end(), c.description.begin(), c.description.end());
    // The prompt is a '>' and a space, but the comparison cuts trailing spaces.
    rows.emplace_back(">");
    SCOPED_TRACE("location " + std::to_string(c.location));
    // Row 2 holds the countdown whenever the editor has drawn a frame.
    EXPECT_EQ(played.screen.row(2).substr(0, 31), std::string(31, ' ')) << played.describe();
    // The countdown depends on when the frame was drawn, so the row is copied from the screen and
    // passes the comparison below whatever it says. Its fixed part, the 31 blank columns at the
    // left, has been checked just above.
    rows[1] = played.screen.trimmed_row(2);
    expect_rows_from_top(played, rows, LAST_ROW);
    // The prompt is the last entry, so the number of entries is also its row. The uncut row is
    // read here to see the space after the '>'.
    EXPECT_EQ(played.screen.row(static_cast<int>(rows.size())).substr(0, 2), "> ");
    expect_colours(played, 1, LAST_ROW, rt::COLOUR_LIGHT_GREY);
  }
}

// A command, the place where it is typed and the full screen it must bring up.
struct ScreenCase {
  const char* command;
  int location;
  Rows rows;
};

// Two of the commands are listed at two locations with the same rows, as their screens do not
// depend on where the player stands.
const std::vector<ScreenCase> INFORMATION_SCREENS{
    {"HELP", 1, golden::HELP},
    {"INVENTORY", 1, golden::INVENTORY},
    {"SWING BAG", 1, golden::SWING_BAG},
    {"SWING BAG", 9, golden::SWING_BAG},
    {"EXAMINE HOBO", 9, golden::EXAMINE_HOBO},
    {"EXAMINE CANDY BAG", 1, golden::EXAMINE_CANDY_BAG},
    {"EXAMINE CANDY BAG", 5, golden::EXAMINE_CANDY_BAG},
};

// The help screen needs a first key press to end its sleep before it waits.
TEST(InformationScreens, ShowTheirRowsFromTheTopInLightGrey) {
  for (const ScreenCase& c : INFORMATION_SCREENS) {
    std::vector<std::string> commands = route_to(c.location);
    commands.emplace_back(c.command);
    Script script = game_script(commands);
    // No key follows the command, so the game is caught while the screen still stands: the help
    // screen in its sleep, the others in their wait for a key.
    const Played played = play(script);
    SCOPED_TRACE(std::string(c.command) + " at " + std::to_string(c.location));
    ASSERT_TRUE(played.waiting()) << played.describe();
    // Checking down to the last row also shows that nothing of the turn screen is left below a
    // short text.
    expect_rows_from_top(played, c.rows, LAST_ROW);
    expect_colours(played, 1, LAST_ROW, rt::COLOUR_LIGHT_GREY);
  }
}

// The golden text would accept a shifted dash if it were edited along with the screen. This test
// states the layout by itself: on rows 3 to 11 a dash at 30, a space at 31 and text from 32 on.
TEST(InformationScreens, HelpRowsAlignTheirDashes) {
  const Played played = play(game_script({"HELP"}));
  for (int row = 3; row <= 11; ++row) {
    EXPECT_EQ(played.screen.at(row, 30).character, '-') << "row " << row << "\n" << played.describe();
    EXPECT_EQ(played.screen.at(row, 31).character, ' ') << "row " << row;
    EXPECT_NE(played.screen.at(row, 32).character, ' ') << "row " << row;
  }
}

// The ending value serves to name the case in a failure message and is not compared with anything
// in the game; the rows and the colour decide the test.
struct EndingCase {
  game::Ending ending;
  std::vector<std::string> commands;
  Rows rows;  // from row 1
  int colour;
};

using golden::BAD_ENDING;
using golden::GOOD_ENDING;

// Works on its own copy of the list, so a route and its last command can be written as one
// expression inside the table.
std::vector<std::string> then(std::vector<std::string> commands, const std::string& last) {
  commands.push_back(last);
  return commands;
}

// Each ending leaves its text above the end-of-program prompt on row 30; one
// more key press ends the program.
TEST(Endings, ShowTheirTextAndThePromptOnTheLastRow) {
  // Giving the bag away is tried both as the first command and at location 9, and must end in the
  // same text.
  const std::vector<EndingCase> cases{
      {game::Ending::ENDING_HOBO_FELLED, then(route_to(9), "USE CANDY BAG"), GOOD_ENDING, rt::COLOUR_GREEN},
      {game::Ending::ENDING_CANDY_SURRENDERED, {"GIVE CANDY BAG"}, BAD_ENDING, rt::COLOUR_GREEN},
      {game::Ending::ENDING_CANDY_SURRENDERED, then(route_to(9), "GIVE CANDY BAG"), BAD_ENDING,
       rt::COLOUR_GREEN},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE("ending " + std::to_string(static_cast<int>(c.ending)) + " after " +
                 std::to_string(c.commands.size()) + " commands");
    // Each case is played twice from the start: once without a further key, to look at the screen
    // while the program waits, and once with a key added, to see it exit.
    const Played before_key = play(game_script(c.commands));
    ASSERT_TRUE(before_key.waiting()) << before_key.describe();
    expect_rows_from_top(before_key, c.rows, SCROLLING_ROWS);
    EXPECT_EQ(before_key.screen.trimmed_row(LAST_ROW), END_PROMPT);
    // The range includes the last row, so the end-of-program prompt must appear in the ending's
    // colour too.
    expect_colours(before_key, 1, LAST_ROW, c.colour);

    Script script = game_script(c.commands);
    script.tap('k');
    const Played after_key = play(script);
    EXPECT_TRUE(after_key.exited_normally()) << after_key.describe();
  }
}

// Quitting prints nothing of its own: the turn screen stays, with the command
// after the prompt, and the end-of-program prompt comes below it in grey.
TEST(Endings, QuittingLeavesTheTurnScreenWithTheCommand) {
  // The echo is in capitals and keeps leading spaces: "  quit  " after the prompt "> " gives ">
  // QUIT", with the trailing spaces cut by the comparison.
  struct Case {
    const char* typed;
    const char* echo;  // row 23 at location 2
  };
  const std::vector<Case> cases{
      {"END", "> END"}, {"QUIT", "> QUIT"}, {"EXIT", "> EXIT"},
      {"Q", "> Q"},     {"q", "> Q"},       {"  quit  ", ">   QUIT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The W moves to location 2 first, whose prompt is on row 23.
    const Played played = play(game_script({"W", c.typed}));
    ASSERT_TRUE(played.waiting()) << played.describe();
    // The first row of the description at location 2, still in place, shows that quitting did not
    // clear the screen.
    EXPECT_EQ(played.screen.trimmed_row(20),
              "While you walk down the street, you notice one after another the");
    EXPECT_EQ(played.screen.trimmed_row(23), c.echo) << played.describe();
    // The countdown's figures vary with the time, so the test asks just that one is still shown.
    EXPECT_NE(countdown_of(played.screen), "") << played.describe();
    EXPECT_EQ(played.screen.trimmed_row(LAST_ROW), END_PROMPT);
    expect_colours(played, 1, LAST_ROW, rt::COLOUR_LIGHT_GREY);

    Script script = game_script({"W", c.typed});
    script.tap(27);
    EXPECT_TRUE(play(script).exited_normally());
  }
}

}  // namespace
}  // namespace game_test
