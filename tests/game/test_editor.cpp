// The timed command editor: what a key does to the text, where the echo
// stands, one key code a frame, and what the flush throws away.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/command_editor.h"
#include "game/game_state.h"
#include "runtime/runtime.h"
#include "tests/game/play.h"
#include "tests/support/fake_host.h"

namespace game_test {
namespace {

using Strokes = std::vector<rt::KeyStroke>;
using rt::KeyStroke;
using rt::NamedKey;

constexpr int PROMPT_ROW_AT_START = 22;

Strokes taps(std::string_view text) {
  Strokes strokes;
  for (const char c : text) {
    strokes.push_back(KeyStroke::press(static_cast<unsigned char>(c)));
    strokes.push_back(KeyStroke::release(static_cast<unsigned char>(c)));
  }
  return strokes;
}

Strokes tap(const KeyStroke& press) {
  KeyStroke release = press;
  release.pressed = false;
  return {press, release};
}

Strokes operator+(Strokes a, const Strokes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The intro dismissed, then `strokes` as one burst at the first prompt.
Played type_at_first_prompt(const Strokes& strokes) {
  Script script;
  script.tap(INTRO_KEY);
  script.keys(strokes);
  return play(script);
}

TEST(Editor, EchoesWhatEachKeyDoesToTheText) {
  struct Case {
    const char* name;
    Strokes strokes;
    const char* echo;  // the prompt row, trailing spaces cut
  };
  const std::vector<Case> cases{
      {"lower case shows in capitals", taps("go north"), "> GO NORTH"},
      {"capitals stay capitals", taps("GO NORTH"), "> GO NORTH"},
      {"nothing typed", {}, ">"},
      {"backspace takes the last character", taps("ab\b"), "> A"},
      {"backspace on an empty text", taps("\b\bx"), "> X"},
      {"spaces stay as typed", taps("  a  b "), ">   A  B"},
      {"digits, punctuation, tab and escape change nothing", taps("a1!.\t\x1b~b"), "> AB"},
      {"named keys change nothing",
       taps("a") + tap(KeyStroke::press(NamedKey::DELETE)) + tap(KeyStroke::press(NamedKey::F1)) +
           tap(KeyStroke::press(NamedKey::UP)) + tap(KeyStroke::press(NamedKey::LEFT_SHIFT)) +
           tap(KeyStroke::press(NamedKey::CAPS_LOCK)) + taps("b"),
       "> AB"},
      {"bytes above 127 change nothing",
       taps("a\xe9\x82"
            "b"),
       "> AB"},
      {"ctrl with a letter types the letter", tap(KeyStroke::press('g').with_ctrl()), "> G"},
      {"ctrl and shift with a letter", tap(KeyStroke::press('G').with_ctrl().with_shift()), "> G"},
      {"ctrl with m and j types them",
       tap(KeyStroke::press('m').with_ctrl()) + tap(KeyStroke::press('j').with_ctrl()), "> MJ"},
      {"ctrl with backspace deletes", taps("ab") + tap(KeyStroke::press('\b').with_ctrl()), "> A"},
      {"ctrl with tab types nothing", taps("a") + tap(KeyStroke::press('\t').with_ctrl()) + taps("b"),
       "> AB"},
      {"keys without a character change nothing",
       taps("a") + tap(KeyStroke::press(NamedKey::LEFT_SUPER)) + tap(KeyStroke::press(NamedKey::MENU)) +
           tap(KeyStroke::press(NamedKey::OTHER)) + taps("b"),
       "> AB"},
      {"a held letter repeats",
       Strokes{KeyStroke::press('a'), KeyStroke::press('a'), KeyStroke::press('a'), KeyStroke::release('a')},
       "> AAA"},
      {"a held backspace repeats",
       taps("abcd") + Strokes{KeyStroke::press('\b'), KeyStroke::press('\b'), KeyStroke::release('\b')},
       "> AB"},
  };
  for (const Case& c : cases) {
    const Played played = type_at_first_prompt(c.strokes);
    ASSERT_TRUE(played.waiting()) << c.name << "\n" << played.describe();
    EXPECT_EQ(played.screen.trimmed_row(PROMPT_ROW_AT_START), c.echo) << c.name << "\n" << played.describe();
  }
}

// Enter, and Ctrl with Enter, end the command; the text comes back in
// capitals and normalised.
TEST(Editor, ReturnsTheTextOnEnter) {
  struct Case {
    const char* name;
    Strokes strokes;
    const char* command_text;
    int location;
  };
  const std::vector<Case> cases{
      {"lower case", taps("go west\r"), "GO WEST", 2},
      {"enter alone", taps("\r"), "", 1},
      {"spaces alone", taps("   \r"), "", 1},
      {"spaces around", taps("  w \r"), "W", 2},
      {"ctrl with enter", taps("w") + tap(KeyStroke::press(10).with_ctrl()), "W", 2},
      {"enter behind other codes", taps("wx\bx\b\r"), "W", 2},
  };
  for (const Case& c : cases) {
    const Played played = type_at_first_prompt(c.strokes);
    EXPECT_EQ(game::game_state.command_text, c.command_text) << c.name << "\n" << played.describe();
    EXPECT_EQ(game::game_state.location, static_cast<float>(c.location)) << c.name << "\n"
                                                                         << played.describe();
  }
}

// From column 3, 78 characters still fit on the prompt row; a longer text
// starts on the row below and the prompt row keeps "> " alone.
TEST(Editor, LongTextsMoveToTheRowBelowThePrompt) {
  struct Case {
    std::string typed;
    std::string row_22, row_23, row_24;
  };
  const std::string a78(78, 'A');
  const std::vector<Case> cases{
      {std::string(78, 'a'), "> " + a78, "", ""},
      {std::string(79, 'a'), ">", std::string(79, 'A'), ""},
      {std::string(80, 'a'), ">", std::string(80, 'A'), ""},
      {std::string(81, 'a'), ">", std::string(80, 'A'), "A"},
      {std::string(79, 'a') + "\b", "> " + a78, "", ""},
  };
  for (const Case& c : cases) {
    const Played played = type_at_first_prompt(taps(c.typed));
    SCOPED_TRACE(std::to_string(c.typed.size()) + " keys");
    EXPECT_EQ(played.screen.trimmed_row(22), c.row_22) << played.describe();
    EXPECT_EQ(played.screen.trimmed_row(23), c.row_23) << played.describe();
    EXPECT_EQ(played.screen.trimmed_row(24), c.row_24) << played.describe();
  }
}

// With the prompt on row 23, the 401st character's line end falls below the
// scrolling region: that frame shows the whole screen one row up, and the
// next frame's restore brings the turn screen back.
TEST(Editor, AVeryLongTextMovesTheScreenUpOnlyWhileItIsThatLong) {
  struct Case {
    std::string typed;
    int title_row;
    int prompt_row;
    int last_echo_row;
    std::string last_echo;
  };
  const std::string full_row(80, 'A');
  const std::vector<Case> cases{
      {std::string(400, 'a'), 6, 23, 28, full_row},
      {std::string(401, 'a'), 5, 22, 28, "A"},
      {std::string(401, 'a') + "\b", 6, 23, 28, full_row},
  };
  for (const Case& c : cases) {
    Script script = game_script({"W"});
    script.keys(taps(c.typed));
    const Played played = play(script);
    SCOPED_TRACE(std::to_string(c.typed.size()) + " keys");
    ASSERT_TRUE(played.waiting()) << played.describe();
    EXPECT_EQ(played.screen.trimmed_row(c.title_row), "                              Lanternprowlers")
        << played.describe();
    EXPECT_EQ(played.screen.trimmed_row(c.prompt_row), ">") << played.describe();
    for (int row = c.prompt_row + 1; row < c.last_echo_row; ++row) {
      EXPECT_EQ(played.screen.trimmed_row(row), full_row) << "row " << row << "\n" << played.describe();
    }
    EXPECT_EQ(played.screen.trimmed_row(c.last_echo_row), c.last_echo) << played.describe();
    EXPECT_EQ(played.screen.trimmed_row(29), "") << played.describe();
  }
}

// Each frame takes one code, press or release, and echoes what the codes
// before it made: ten letters in one burst appear one every two frames.
TEST(Editor, TakesOneCodeAFrameAndShowsItsEffectOneFrameLater) {
  const std::string letters = "abcdefghij";
  Script script;
  script.tap(INTRO_KEY);
  script.type(letters);
  PlayOptions options;
  options.record_frames = true;
  const Played played = play(script, options);

  std::vector<std::string> echoes;
  for (const FrameSeen* frame : countdown_frames(played, 0)) echoes.push_back(frame->screen.trimmed_row(22));
  const auto first = std::find(echoes.begin(), echoes.end(), "> A");
  ASSERT_NE(first, echoes.end()) << played.describe();
  ASSERT_NE(first, echoes.begin());
  EXPECT_EQ(*(first - 1), ">") << "the frame that took the first letter showed it already";
  const auto start = static_cast<std::size_t>(first - echoes.begin());
  ASSERT_GE(echoes.size(), start + 2 * letters.size());
  for (std::size_t frame = 0; frame < 2 * letters.size() - 1; ++frame) {
    std::string expected = "> ";
    for (std::size_t k = 0; k <= frame / 2; ++k) expected += static_cast<char>(letters[k] - 'a' + 'A');
    EXPECT_EQ(echoes[start + frame], expected) << "frame " << frame << " after the first letter showed";
  }
}

// The flush at the start of a prompt empties both queues of what came before.
TEST(Editor, KeysFromBeforeThePromptNeverReachTheText) {
  struct Case {
    const char* name;
    Script script;
  };
  Script behind_intro_key;
  behind_intro_key.keys(taps("xabc"));
  enter(behind_intro_key, "s");
  enter(behind_intro_key, "w");

  Script dismissing_a_screen = game_script({"I"});
  dismissing_a_screen.tap('k');
  enter(dismissing_a_screen, "w");

  Script after_enter;
  after_enter.tap(INTRO_KEY);
  after_enter.type("n\rxyz");
  enter(after_enter, "w");

  const std::vector<Case> cases{
      {"keys typed behind the intro's key", behind_intro_key},
      {"the key that dismissed a screen", dismissing_a_screen},
      {"keys typed after enter", after_enter},
  };
  for (const Case& c : cases) {
    const Played played = play(c.script);
    EXPECT_EQ(game::game_state.command_text, "W") << c.name << "\n" << played.describe();
    EXPECT_EQ(game::game_state.location, 2.0F) << c.name << "\n" << played.describe();
  }
}

// The flush ends at its first pass that finds both queues empty, and never
// waits for input on the way: it neither parks nor sleeps, however many
// codes are pending and whatever arrives while it runs.
TEST(Editor, TheFlushNeverWaits) {
  struct Case {
    const char* name;
    int presses;   // letters pressed and released before the flush
    int releases;  // further codes for the KeyEventQueue alone
    int arrivals;  // codes that arrive while it runs, one at each yield
    bool press_arrivals;
  };
  const std::vector<Case> cases{
      {"both queues empty", 0, 0, 0, false},
      {"one key and its release", 1, 0, 0, false},
      {"a full type-ahead buffer", 15, 0, 0, false},
      {"the key event queue full", 15, 8'191, 0, false},
      // An arrival at every yield: the flush ends only once they stop.
      {"releases arriving meanwhile", 1, 0, 3'000, false},
      {"keys arriving meanwhile", 1, 0, 3'000, true},
  };
  for (const Case& c : cases) {
    rt::testing::FakeHost host;
    rt::Runtime runtime(host);
    for (int k = 0; k < c.presses; ++k) {
      runtime.deliver_key(KeyStroke::press('a'));
      runtime.deliver_key(KeyStroke::release('a'));
    }
    for (int k = 0; k < c.releases; ++k) runtime.deliver_key(KeyStroke::release('b'));
    int arrived = 0;
    host.on_yield = [&] {
      if (arrived == c.arrivals) return;
      ++arrived;
      runtime.deliver_key(c.press_arrivals && arrived % 2 == 0 ? KeyStroke::press('c')
                                                               : KeyStroke::release('c'));
    };
    game::flush_key_queues();
    EXPECT_TRUE(host.waits.empty()) << c.name;
    EXPECT_TRUE(host.sleeps.empty()) << c.name;
    EXPECT_EQ(runtime.key_events().size() + runtime.type_ahead().size(), 0U) << c.name;
    EXPECT_EQ(arrived, c.arrivals) << c.name;
  }
}

// Pause holds the editor; the press that ends the pause types nothing.
TEST(Editor, ThePressThatEndsAPauseTypesNothing) {
  Script script;
  script.tap(INTRO_KEY);
  script.type("w");
  script.press(NamedKey::PAUSE);
  script.tap('x');
  script.type("\r");
  const Played played = play(script);
  EXPECT_EQ(game::game_state.command_text, "W") << played.describe();
}

}  // namespace
}  // namespace game_test
