// Many seeded random key streams: the game never crashes or hangs, its state
// keeps its rules, and every game that ends does so normally.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/turn_loop.h"
#include "runtime/runtime.h"
#include "tests/game/play.h"

namespace game_test {
namespace {

using rt::KeyStroke;
using rt::NamedKey;

// Seeds run from 1 to 60, so a seed named in a failure trace can be replayed by itself. The floor
// on ended games at the bottom of the test is derived from this number.
constexpr int SEEDS = 60;
// One burst is one call of add_burst: a typed command, a run of strokes, a single key or a long
// text. The long gap is inserted in addition to these 25.
constexpr int BURSTS_PER_STREAM = 25;
// One stream in this many runs past the time limit.
constexpr int STREAMS_PER_LONG_GAP = 10;
// Past the time limit. Spent on the inventory screen, whose wait lets virtual
// time jump, rather than at the prompt, which would draw every frame of it.
constexpr std::int64_t LONG_GAP_MS = std::int64_t{11} * 60 * 1000;

// The list is built once, on the first call. Words are later picked by a uniform index, so a
// repeated entry is a weight: the six rounds at the end add 24 entries, six for each direction.
const std::vector<const char*>& command_words() {
  static const std::vector<const char*> words = [] {
    std::vector<const char*> all;
    auto add = [&](const auto& group) { all.insert(all.end(), group.begin(), group.end()); };
    add(game::CMD_QUIT), add(game::CMD_HELP), add(game::CMD_INVENTORY), add(game::CMD_NORTH);
    add(game::CMD_EAST), add(game::CMD_SOUTH), add(game::CMD_WEST), add(game::CMD_SWING_BAG);
    add(game::CMD_EXAMINE_HOBO), add(game::CMD_EXAMINE_CANDY_BAG), add(game::CMD_USE_CANDY_BAG);
    add(game::CMD_GIVE_CANDY_BAG);
    // Directions weigh more, so that streams wander along the route.
    for (int k = 0; k < 6; ++k) add(std::array<const char*, 4>{"W", "S", "E", "N"});
    return all;
  }();
  return words;
}

// The last six are modifier and lock keys, which yield no key when pressed alone. Pause is left
// out because add_burst has a case of its own for it.
constexpr std::array<NamedKey, 14> NAMED_KEYS{
    NamedKey::F1,       NamedKey::F11,       NamedKey::UP,        NamedKey::LEFT,        NamedKey::HOME,
    NamedKey::DELETE,   NamedKey::INSERT,    NamedKey::PAGE_DOWN, NamedKey::LEFT_SHIFT,  NamedKey::RIGHT_CTRL,
    NamedKey::LEFT_ALT, NamedKey::CAPS_LOCK, NamedKey::NUM_LOCK,  NamedKey::SCROLL_LOCK,
};

// Turns a seed into one Script and a short log of what went into it. The choices draw from rng_
// through below(), so adding, removing or reordering a draw changes the rest of the stream for
// that seed. Use one maker per stream: neither rng_ nor log_ is reset between calls of make().
class StreamMaker {
 public:
  explicit StreamMaker(unsigned seed) : rng_(seed) {}

  Script make(bool with_long_gap) {
    Script script;
    // The gap falls before a burst from 0 to 24, so at least one burst follows it. The value -1
    // matches no burst, and a stream without a gap makes no draw here.
    const int long_gap_at = with_long_gap ? below(BURSTS_PER_STREAM) : -1;
    for (int burst = 0; burst < BURSTS_PER_STREAM; ++burst) {
      if (burst == long_gap_at) add_long_gap(script);
      add_burst(script);
    }
    return script;
  }

  std::string log() const { return log_.str(); }

 private:
  // Gives 0 to n - 1, both included. The distribution requires n to be at least 1.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // A character's share is how often it stands in the string: of the 75, five are spaces, two are
  // backspaces and one is Enter.
  unsigned char any_character() {
    static const std::string characters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ     0123456789!.,\t\x1b\b\b\r";
    return static_cast<unsigned char>(
        characters[static_cast<std::size_t>(below(static_cast<int>(characters.size())))]);
  }

  // Lowers about half of the letters, then puts up to two spaces in front and at most one behind,
  // so that a command has to be recognised whatever its case and outer spaces.
  std::string random_case(const char* word) {
    std::string text = word;
    for (char& c : text) {
      if (below(2) == 0) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return std::string(static_cast<std::size_t>(below(3)), ' ') + text +
           std::string(static_cast<std::size_t>(below(2)), ' ');
  }

  // Enter ends whatever is pending at the prompt, so that the inventory is
  // asked for at a prompt of its own.
  void add_long_gap(Script& script) {
    // The two Enters do different jobs: this one clears the prompt, the next one carries out the
    // inventory command. The closing tap leaves the inventory, so that a prompt can notice that
    // the time is up.
    script.type("\r");
    script.type("i\r");
    script.after(LONG_GAP_MS);
    script.tap('x');
    log_ << "inventory for 11 min ";
  }

  void add_burst(Script& script) {
    // One burst in ten is held back by 0 to 2999 ms.
    if (below(10) == 0) {
      script.after(below(3000));
      log_ << "[after] ";
    }
    // The case labels are weights out of 20: 8 for a command, 3 for loose characters, 2 each for a
    // repeated key, a named key, Pause and Ctrl, and 1 for a long text. A new case has to take its
    // share from these or raise the 20.
    switch (below(20)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 6:
      case 7: {
        const std::string command =
            random_case(
                command_words()[static_cast<std::size_t>(below(static_cast<int>(command_words().size())))]) +
            "\r";
        script.type(command);
        log_ << "type(" << command.size() << ") ";
        break;
      }
      case 8:
      case 9:
      case 10: {
        std::vector<KeyStroke> strokes;
        const int count = 1 + below(30);
        for (int k = 0; k < count; ++k) {
          const unsigned char c = any_character();
          strokes.push_back(KeyStroke::press(c));
          // About one press in four gets no release, so keys that seem to stay down are part of
          // the test.
          if (below(4) != 0) strokes.push_back(KeyStroke::release(c));
        }
        script.keys(strokes);
        log_ << "keys(" << count << ") ";
        break;
      }
      case 11:
      case 12: {
        const unsigned char c = any_character();
        // Between 2 and 21 presses with a single release at the end, as a held key repeats.
        std::vector<KeyStroke> repeats(static_cast<std::size_t>(2 + below(20)), KeyStroke::press(c));
        repeats.push_back(KeyStroke::release(c));
        script.keys(repeats);
        log_ << "repeat ";
        break;
      }
      case 13:
      case 14: {
        const NamedKey key = NAMED_KEYS[static_cast<std::size_t>(below(static_cast<int>(NAMED_KEYS.size())))];
        if (below(2) == 0) {
          script.tap(key);
        } else {
          // A release with no press before it in this burst.
          script.release(key);
        }
        log_ << "named ";
        break;
      }
      case 15:
      case 16:
        // The press that ends the pause is swallowed, so a later burst can lose its first key and
        // a command arrives cut short.
        script.press(NamedKey::PAUSE);
        log_ << "pause ";
        break;
      case 17:
      case 18: {
        std::vector<KeyStroke> strokes{
            KeyStroke::press(static_cast<unsigned char>(1 + below(26))).with_ctrl()};
        if (below(3) == 0) strokes.push_back(KeyStroke::press('\r').with_alt());
        if (below(3) == 0) strokes.push_back(KeyStroke::press(10).with_ctrl());
        script.keys(strokes);
        log_ << "ctrl ";
        break;
      }
      default: {
        // Now and then long enough to move the screen up from row 23.
        const int length = below(4) == 0 ? 400 + below(40) : 60 + below(60);
        std::string text(static_cast<std::size_t>(length), ' ');
        for (char& c : text) c = static_cast<char>(below(5) == 0 ? ' ' : 'a' + below(26));
        // No Enter is typed, so the text stays pending at a prompt and later bursts add to it.
        script.type(text);
        log_ << "long(" << text.size() << ") ";
        break;
      }
    }
  }

  std::mt19937 rng_;
  std::ostringstream log_;
};

// What must hold of the state whenever anyone looks.
std::string broken_rule() {
  // The location is a float, hence the test for a whole number: 4.5 is in range but is reported.
  // NaN passes both range tests and is caught by the last one, as it differs from itself.
  const float location = game::game_state.location;
  if (location < 1 || location > 9 || std::trunc(location) != location) {
    return "location " + std::to_string(location);
  }
  const std::string& text = game::game_state.command_text;
  for (const char c : text) {
    if ((c < 'A' || c > 'Z') && c != ' ') return "command_text \"" + text + "\"";
  }
  // Spaces between words are allowed, outer ones are not. The test for an empty text comes first
  // because front() and back() need at least one character.
  if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) return "command_text \"" + text + "\"";
  return "";
}

// For each seed the maker builds the script, the simulated host plays it while the callback checks
// the state at each frame, and the final screen is then judged. A stream may also run out with the
// game still waiting; that is no failure, it just does not count as ended.
TEST(RandomKeyStreams, KeepTheGamesRulesAndEndNormally) {
  int ended = 0;
  for (int seed = 1; seed <= SEEDS; ++seed) {
    StreamMaker maker(static_cast<unsigned>(seed));
    rt::sim::SimHost sim(maker.make(seed % STREAMS_PER_LONG_GAP == 0));
    std::string first_broken_rule;
    // Must be set before run(). Keeping the first broken rule shows where the trouble began, not
    // what it led to.
    sim.on_frame([&](const rt::Frame&) {
      if (first_broken_rule.empty()) first_broken_rule = broken_rule();
    });
    const rt::sim::RunResult result = sim.run(game::run_game);
    const rt::testing::ScreenText screen = rt::testing::read_page(sim.runtime().screen().displayed());
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + maker.log() + "\n" + screen.to_string());

    // A hang stops the whole test here, while the checks below let the remaining seeds run.
    ASSERT_NE(result.outcome, rt::sim::Outcome::TIME_LIMIT);
    EXPECT_EQ(first_broken_rule, "");
    // The state may have changed after the last frame, so it is checked once more.
    EXPECT_EQ(broken_rule(), "");
    EXPECT_TRUE(sim.failures_reported().empty());
    if (result.outcome == rt::sim::Outcome::EXITED) {
      ++ended;
      EXPECT_EQ(result.exit_code, 0);
      // The streams neither close the window nor send Ctrl+Break, the two ways out that skip this
      // prompt, so a game that exited must show it.
      EXPECT_EQ(screen.trimmed_row(LAST_ROW), END_PROMPT);
    }
  }
  // The streams must reach the endings often enough to say something of them.
  EXPECT_GT(ended, SEEDS / 10);
}

}  // namespace
}  // namespace game_test
