// How many key presses each screen and ending takes, and that every wait
// lets Pause and the window's close button act.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "tests/game/play.h"

namespace game_test {
namespace {

using rt::NamedKey;

const char* const HELP_FIRST_ROW = golden::HELP.front().c_str();
const char* const TURN_SCREEN_FIRST_ROW = "";

// Each entry is one burst, delivered at the next wait.
using Presses = std::vector<std::function<void(Script&)>>;

std::function<void(Script&)> key(unsigned char c) {
  return [c](Script& s) { s.tap(c); };
}
std::function<void(Script&)> key(NamedKey k) {
  return [k](Script& s) { s.tap(k); };
}
std::function<void(Script&)> pause_key() {
  return [](Script& s) { s.press(NamedKey::PAUSE); };
}

Played play_after(const std::vector<std::string>& commands, const Presses& presses) {
  Script script = game_script(commands);
  for (const auto& press : presses) press(script);
  return play(script);
}

// The first press of any kind ends the sleep and is discarded with the
// command's keys; only a second press that yields a key ends the screen.
TEST(KeyWaits, TheHelpScreenTakesTwoPresses) {
  struct Case {
    const char* name;
    Presses presses;
    const char* first_row;
  };
  const std::vector<Case> cases{
      {"no press", {}, HELP_FIRST_ROW},
      {"one letter", {key('x')}, HELP_FIRST_ROW},
      {"two letters", {key('x'), key('y')}, TURN_SCREEN_FIRST_ROW},
      {"shift, then a letter", {key(NamedKey::LEFT_SHIFT), key('y')}, TURN_SCREEN_FIRST_ROW},
      {"a letter, then shift", {key('x'), key(NamedKey::RIGHT_SHIFT)}, HELP_FIRST_ROW},
      {"super, then a letter", {key(NamedKey::LEFT_SUPER), key('y')}, TURN_SCREEN_FIRST_ROW},
      {"a key without a name, then a letter", {key(NamedKey::OTHER), key('y')}, TURN_SCREEN_FIRST_ROW},
      {"a letter, then menu", {key('x'), key(NamedKey::MENU)}, HELP_FIRST_ROW},
      {"a letter, then a digit", {key('x'), key('5')}, TURN_SCREEN_FIRST_ROW},
      {"a letter, then enter", {key('x'), key('\r')}, TURN_SCREEN_FIRST_ROW},
      {"a letter, then F1", {key('x'), key(NamedKey::F1)}, TURN_SCREEN_FIRST_ROW},
      {"a letter, then an arrow", {key('x'), key(NamedKey::LEFT)}, TURN_SCREEN_FIRST_ROW},
      {"pause and the press that ends it", {pause_key(), key('x')}, HELP_FIRST_ROW},
      {"pause, the press that ends it, a letter", {pause_key(), key('x'), key('y')}, TURN_SCREEN_FIRST_ROW},
  };
  for (const Case& c : cases) {
    const Played played = play_after({"HELP"}, c.presses);
    EXPECT_TRUE(played.waiting()) << c.name << "\n" << played.describe();
    EXPECT_EQ(played.screen.trimmed_row(1), c.first_row) << c.name << "\n" << played.describe();
  }
}

// The command's own keys are still queued when these screens start to wait;
// they are discarded, and one press that yields a key ends the screen.
TEST(KeyWaits, TheOtherScreensTakeOneFreshPress) {
  struct Screen {
    int location;
    const char* command;
    const char* first_row;
  };
  const std::vector<Screen> screens{
      {1, "INVENTORY", golden::INVENTORY.front().c_str()},
      {1, "SWING BAG", golden::SWING_BAG.front().c_str()},
      {1, "EXAMINE CANDY BAG", golden::EXAMINE_CANDY_BAG.front().c_str()},
      {9, "EXAMINE HOBO", golden::EXAMINE_HOBO.front().c_str()},
  };
  struct Case {
    const char* name;
    Presses presses;
    bool screen_stays;
  };
  const std::vector<Case> cases{
      {"no press", {}, true},
      {"modifiers alone",
       {key(NamedKey::LEFT_SHIFT), key(NamedKey::LEFT_CTRL), key(NamedKey::LEFT_ALT)},
       true},
      {"a letter", {key('x')}, false},
      {"enter", {key('\r')}, false},
      {"F1", {key(NamedKey::F1)}, false},
      {"an arrow", {key(NamedKey::DOWN)}, false},
      {"pause and the press that ends it", {pause_key(), key('x')}, true},
  };
  for (const Screen& screen : screens) {
    for (const Case& c : cases) {
      std::vector<std::string> commands = route_to(screen.location);
      commands.emplace_back(screen.command);
      const Played played = play_after(commands, c.presses);
      SCOPED_TRACE(std::string(screen.command) + ": " + c.name);
      EXPECT_TRUE(played.waiting()) << played.describe();
      EXPECT_EQ(played.screen.trimmed_row(1), c.screen_stays ? screen.first_row : TURN_SCREEN_FIRST_ROW)
          << played.describe();
      // The screen changes nothing: the next turn is at the same place.
      EXPECT_EQ(game::game_state.location, static_cast<float>(screen.location));
    }
  }
}

// The ending's own wait takes the first of the command's queued keys and the
// end of the program discards the rest, however the command was typed: one
// fresh press that yields a key is left to make.
TEST(KeyWaits, AnEndingLeavesExactlyOnePressToMake) {
  struct Case {
    const char* typed;
    Presses presses;
    bool exits;
  };
  const std::vector<Case> cases{
      {"give candy bag", {}, false},
      {"give candy bag", {key('x')}, true},
      {"givx\be candy bagg\b", {}, false},
      {"givx\be candy bagg\b", {key('x')}, true},
      {"    give candy bag    ", {}, false},
      {"    give candy bag    ", {key('x')}, true},
      {"give candy bag", {key(NamedKey::LEFT_SHIFT), key(NamedKey::CAPS_LOCK)}, false},
      {"give candy bag", {key(27)}, true},
      {"give candy bag", {key(NamedKey::UP)}, true},
      {"give candy bag", {key(NamedKey::F12)}, true},
      {"give candy bag", {pause_key(), key('x')}, false},
      {"give candy bag", {pause_key(), key('x'), key('y')}, true},
      {"q", {}, false},
      {"q", {key('x')}, true},
  };
  for (const Case& c : cases) {
    const Played played = play_after({c.typed}, c.presses);
    SCOPED_TRACE(std::string("\"") + c.typed + "\" and " + std::to_string(c.presses.size()) + " presses");
    EXPECT_EQ(played.screen.trimmed_row(LAST_ROW), END_PROMPT) << played.describe();
    if (c.exits) {
      EXPECT_TRUE(played.exited_normally()) << played.describe();
    } else {
      EXPECT_TRUE(played.waiting()) << played.describe();
    }
  }
}

// Every wait passes a checkpoint: closing the window, or Ctrl+Break, ends the
// program there at once, with exit code 0 and no end-of-program prompt.
TEST(KeyWaits, ClosingTheWindowOrCtrlBreakEndsTheProgramInEveryWait) {
  struct Case {
    const char* name;
    std::vector<std::string> commands;
    Presses presses;    // the last of them ends the program
    bool prompt_shown;  // it came at the end-of-program prompt
  };
  const auto close = [](Script& s) { s.close_window(); };
  const auto ctrl_break = [](Script& s) { s.keys({rt::KeyStroke::press(NamedKey::PAUSE).with_ctrl()}); };
  const std::vector<Case> cases{
      {"at the intro", {}, {close}, false},
      {"at the command prompt", {"W"}, {close}, false},
      {"in the help screen's sleep", {"HELP"}, {close}, false},
      {"in the help screen's second wait", {"HELP"}, {key('x'), close}, false},
      {"at the inventory", {"I"}, {close}, false},
      {"while paused", {"W"}, {pause_key(), close}, false},
      {"at the end-of-program prompt", {"GIVE CANDY BAG"}, {close}, true},
      {"ctrl+break at the command prompt", {"W"}, {ctrl_break}, false},
      {"ctrl+break while paused", {"I"}, {pause_key(), ctrl_break}, false},
  };
  for (const Case& c : cases) {
    Script script = c.commands.empty() ? Script{} : game_script(c.commands);
    for (const auto& press : c.presses) press(script);
    const Played played = play(script);
    EXPECT_TRUE(played.exited_normally()) << c.name << "\n" << played.describe();
    EXPECT_EQ(played.screen.trimmed_row(LAST_ROW), c.prompt_shown ? END_PROMPT : "") << c.name << "\n"
                                                                                     << played.describe();
  }
}

}  // namespace
}  // namespace game_test
