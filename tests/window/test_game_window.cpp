// The shipped game in a real window: only what a real window can show. The
// game's own rules are tested on the simulation host; here the window, the
// keyboard through freeglut and the second X connection, the threads and the
// way the process ends.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "runtime/colours.h"
#include "runtime/exit_codes.h"
#include "tests/support/golden_texts.h"
#include "tests/window/window_test.h"

namespace rt::testing::x {
namespace {

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr int COUNTDOWN_ROW = 2;
constexpr int COUNTDOWN_COLUMN = 32;
constexpr int COUNTDOWN_WIDTH = 11;
constexpr int FIRST_PROMPT_ROW = 21;
constexpr int LAST_PROMPT_ROW = 23;
constexpr int DESCRIPTION_ROW = 20;
constexpr int LAST_ROW = 30;
// Long enough for the server's auto-repeat to start and repeat a few times,
// short enough for the letters to stay on the prompt's row.
constexpr Milliseconds KEY_HELD{1500};
constexpr int FEWEST_REPEATED_PRESSES = 3;
constexpr Milliseconds STILL_FOR{1000};
constexpr Milliseconds BETWEEN_LOOKS{200};
constexpr Milliseconds NOT_YET{300};
// A window destroyed or a server lost ends the game this fast even on a
// loaded machine; a game that hangs instead takes no longer to fail.
constexpr Milliseconds AT_ONCE{5000};
const char* const LOST_DISPLAY_LINE = "Lost the connection to the X display.";

const std::string& INTRO_FIRST_LINE = golden::INTRO.front();
using golden::END_PROMPT;
using golden::GOOD_ENDING;

bool intro_shown(const ScreenText& screen) { return screen.trimmed_row(3) == INTRO_FIRST_LINE; }

std::string countdown(const ScreenText& screen) {
  return screen.row(COUNTDOWN_ROW).substr(COUNTDOWN_COLUMN - 1, COUNTDOWN_WIDTH);
}

bool countdown_shown(const ScreenText& screen) {
  static const std::regex TIME(" *[0-9]+:[ 0-9][0-9]\\.[0-9]{3}");
  return std::regex_match(countdown(screen), TIME);
}

// What stands behind the prompt, or nothing when no prompt is on the screen.
std::optional<std::string> echo(const ScreenText& screen) {
  for (int row = FIRST_PROMPT_ROW; row <= LAST_PROMPT_ROW; ++row) {
    const std::string text = screen.trimmed_row(row);
    if (text.rfind('>', 0) == 0) return text.size() <= 2 ? std::string() : text.substr(2);
  }
  return std::nullopt;
}

// The command editor runs, has emptied the key queues and shows no text yet:
// the countdown is drawn only by the editor's frames.
bool at_fresh_prompt(const ScreenText& screen) { return countdown_shown(screen) && echo(screen) == ""; }

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
  return text;
}

class GameWindow : public WindowTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(start({LANTERN_GAME})); }

  // From the intro to the first prompt.
  void start_playing() {
    wait_for(intro_shown, "the intro");
    key("space");
    wait_at_prompt(1);
  }

  void wait_at_prompt(int location) {
    wait_for(
        [location](const ScreenText& s) {
          return at_fresh_prompt(s) &&
                 s.trimmed_row(DESCRIPTION_ROW) ==
                     golden::LOCATION_DESCRIPTIONS.at(static_cast<std::size_t>(location)).front();
        },
        "the prompt at location " + std::to_string(location));
  }

  // Types the command, waits until the editor shows all of it, then Enter.
  void enter_command(const std::string& command) {
    type(command);
    wait_for([&](const ScreenText& s) { return echo(s) == upper(command); }, "the echo of " + command);
    key("Return");
  }

  // A screen that stays as it is for `period`, on the row that matters.
  ScreenText wait_until_still(int row) {
    const auto deadline = std::chrono::steady_clock::now() + DEADLINE;
    ScreenText before = wait_for([](const ScreenText&) { return true; }, "any screen");
    while (std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(BETWEEN_LOOKS);
      ScreenText after = wait_for([](const ScreenText&) { return true; }, "any screen");
      if (after.row(row) == before.row(row)) return after;
      before = after;
    }
    ADD_FAILURE() << "row " << row << " never stood still:\n" << before.to_string();
    return before;
  }
};

TEST_F(GameWindow, IsTitledUntitledAndTheSizeOfTheScreen) {
  wait_for(intro_shown, "the intro");
  const std::optional<WindowDump> sized = wait_for_dump(window_, [](const WindowDump& shown) {
    return shown.window_width == SCREEN_WIDTH && shown.window_height == SCREEN_HEIGHT;
  });
  ASSERT_TRUE(sized) << "the window never became " << SCREEN_WIDTH << " x " << SCREEN_HEIGHT;
  EXPECT_TRUE(intro_shown(read_frame(sized->frame))) << read_frame(sized->frame).to_string();
}

TEST_F(GameWindow, WalkHomeAndFellTheHoboThenOneKeyEndsWithZero) {
  start_playing();
  const struct {
    const char* command;
    int location;
  } walk[] = {{"w", 2}, {"s", 3}, {"s", 4}, {"e", 5}, {"e", 6}, {"e", 7}, {"n", 8}, {"w", 9}};
  for (const auto& step : walk) {
    enter_command(step.command);
    wait_at_prompt(step.location);
  }
  enter_command("use candy bag");
  const ScreenText ending = wait_for(
      [](const ScreenText& s) {
        return s.trimmed_row(1) == GOOD_ENDING[0] && s.trimmed_row(LAST_ROW) == END_PROMPT;
      },
      "the good ending");
  for (int row = 1; row <= static_cast<int>(GOOD_ENDING.size()); ++row) {
    EXPECT_EQ(ending.trimmed_row(row), GOOD_ENDING[static_cast<std::size_t>(row - 1)]);
    EXPECT_TRUE(ending.row_in_colours(row, COLOUR_GREEN, COLOUR_BLACK)) << "row " << row << "\n"
                                                                        << ending.to_string();
  }
  EXPECT_TRUE(ending.row_in_colours(LAST_ROW, COLOUR_GREEN, COLOUR_BLACK)) << ending.to_string();
  EXPECT_EQ(program_->wait_for_exit(NOT_YET), std::nullopt) << "ended before its key";
  key("a");
  EXPECT_EQ(program_->wait_for_exit(DEADLINE), EXIT_NORMAL);
}

TEST_F(GameWindow, QuitLeavesTheTurnScreenAndOneKeyEndsWithZero) {
  start_playing();
  enter_command("q");
  const ScreenText quit = wait_for([](const ScreenText& s) { return s.trimmed_row(LAST_ROW) == END_PROMPT; },
                                   "the end-of-program prompt");
  EXPECT_EQ(echo(quit), "Q") << quit.to_string();
  EXPECT_TRUE(countdown_shown(quit)) << quit.to_string();
  EXPECT_TRUE(quit.row_in_colours(LAST_ROW, COLOUR_LIGHT_GREY, COLOUR_BLACK)) << quit.to_string();
  EXPECT_EQ(program_->wait_for_exit(NOT_YET), std::nullopt) << "ended before its key";
  EXPECT_EQ(countdown(wait_for([](const ScreenText&) { return true; }, "the same screen")), countdown(quit));
  key("a");
  EXPECT_EQ(program_->wait_for_exit(DEADLINE), EXIT_NORMAL);
}

// An exposure repaints the whole window from the newest frame: what was
// typed and the rows that have not changed for many frames come back.
TEST_F(GameWindow, AnExposureAfterManyFramesShowsTheNewestFrame) {
  start_playing();
  type("look");
  wait_for([](const ScreenText& s) { return echo(s) == "LOOK"; }, "the echo");
  std::this_thread::sleep_for(STILL_FOR);
  for (int exposure = 1; exposure <= 3; ++exposure) {
    cover_and_uncover(window_);
    const ScreenText shown = wait_for(
        [](const ScreenText& s) {
          return echo(s) == "LOOK" && countdown_shown(s) &&
                 s.trimmed_row(DESCRIPTION_ROW) == golden::LOCATION_DESCRIPTIONS.at(1).front();
        },
        "the prompt again after exposure " + std::to_string(exposure));
    EXPECT_TRUE(shown.row_in_colours(DESCRIPTION_ROW, COLOUR_LIGHT_GREY, COLOUR_BLACK)) << shown.to_string();
  }
}

enum class Ending { CLOSE, BREAK };

struct StopCase {
  const char* name;
  const char* command;       // typed first, or nothing
  const char* screen_row_1;  // what row 1 then shows, or nothing
  bool paused;
  Ending how;
};
void PrintTo(const StopCase& tested, std::ostream* out) { *out << tested.name; }

class StoppedGame : public GameWindow, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppedGame, EndsAtOnceWithZero) {
  const StopCase& c = GetParam();
  start_playing();
  if (c.command != nullptr) {
    enter_command(c.command);
    wait_for([&c](const ScreenText& s) { return s.trimmed_row(1) == c.screen_row_1; }, c.screen_row_1);
  }
  if (c.paused) {
    key("Pause");
    wait_until_still(COUNTDOWN_ROW);
  }
  if (c.how == Ending::CLOSE) {
    request_close(window_);
  } else {
    key("ctrl+Pause");
  }
  EXPECT_EQ(program_->wait_for_exit(DEADLINE), EXIT_NORMAL);
}

INSTANTIATE_TEST_SUITE_P(
    States, StoppedGame,
    ::testing::Values(StopCase{"CloseAtThePrompt", nullptr, nullptr, false, Ending::CLOSE},
                      StopCase{"CloseOnTheInventory", "inventory", "INVENTORY...", false, Ending::CLOSE},
                      StopCase{"CloseWhilePaused", nullptr, nullptr, true, Ending::CLOSE},
                      StopCase{"BreakAtThePrompt", nullptr, nullptr, false, Ending::BREAK},
                      StopCase{"BreakWhilePaused", nullptr, nullptr, true, Ending::BREAK}),
    case_name<StopCase>);

TEST_F(GameWindow, PauseHoldsTheCountdownAndSwallowsTheKeyThatEndsIt) {
  start_playing();
  key("Pause");
  const ScreenText held = wait_until_still(COUNTDOWN_ROW);
  std::this_thread::sleep_for(STILL_FOR);
  const ScreenText later = wait_for([](const ScreenText&) { return true; }, "the paused screen");
  EXPECT_EQ(countdown(later), countdown(held)) << later.to_string();

  key("x");
  wait_for([&held](const ScreenText& s) { return countdown_shown(s) && countdown(s) != countdown(held); },
           "the countdown running again");
  key("y");
  const ScreenText typed =
      wait_for([](const ScreenText& s) { return echo(s) && !echo(s)->empty(); }, "an echo");
  EXPECT_EQ(echo(typed), "Y") << typed.to_string();
}

TEST_F(GameWindow, AHeldKeyAddsOneLetterForEveryRepeat) {
  start_playing();
  set_auto_repeat(true);
  KeyPressCounter counter(window_);
  key_down("a");
  std::this_thread::sleep_for(KEY_HELD);
  key_up("a");
  const std::optional<int> presses = counter.presses_until_release();
  ASSERT_TRUE(presses) << "the key's release never came";
  ASSERT_GE(*presses, FEWEST_REPEATED_PRESSES) << "the server did not repeat the key";
  wait_for(
      [&](const ScreenText& s) { return echo(s) == std::string(static_cast<std::size_t>(*presses), 'A'); },
      std::to_string(*presses) + " letters, one for each press");
}

// Keys with Ctrl at the prompt, one after another on the same command: each
// step's keys and the echo they leave.
TEST_F(GameWindow, CtrlWithALetterTypesItAndWithBackspaceOrTabIsThatKey) {
  start_playing();
  struct Step {
    const char* keys;
    const char* echo;
  };
  const std::vector<Step> steps{
      {"ctrl+m", "M"},           // not Enter
      {"ctrl+j", "MJ"},          // not Enter either
      {"ctrl+shift+a", "MJA"},   // a letter, whatever its case
      {"ctrl+BackSpace", "MJ"},  // deletes rather than typing H
      {"ctrl+Tab x", "MJX"},     // types nothing rather than I
      {"ctrl+BackSpace ctrl+BackSpace ctrl+BackSpace", ""},
  };
  for (const auto& step : steps) {
    key(step.keys);
    wait_for([&](const ScreenText& s) { return echo(s) == step.echo; },
             std::string("the echo \"") + step.echo + "\" after " + step.keys);
  }
  // Ctrl with Enter still ends the command.
  type("w");
  wait_for([](const ScreenText& s) { return echo(s) == "W"; }, "the echo of w");
  key("ctrl+Return");
  wait_at_prompt(2);
}

TEST_F(GameWindow, ShiftTabEndsAnInformationScreen) {
  start_playing();
  enter_command("inventory");
  wait_for([](const ScreenText& s) { return s.trimmed_row(1) == "INVENTORY..."; }, "the inventory");
  key("shift+Tab");
  wait_at_prompt(1);
}

// The help screen's first press may be any key at all; only a second one
// that types ends the screen.
TEST_F(GameWindow, ASuperPressIsTheHelpScreensFirstPress) {
  start_playing();
  enter_command("help");
  wait_for([](const ScreenText& s) { return s.trimmed_row(1).rfind("HERE ARE SOME BASIC COMMANDS", 0) == 0; },
           "the help screen");
  key("super");
  // The program discards what is queued once the first press has woken it;
  // a letter typed before that would be discarded too.
  std::this_thread::sleep_for(NOT_YET);
  key("y");
  wait_at_prompt(1);
}

// Pause, then a letter at once: the letter ends the pause and is swallowed.
// Taken the other way round, the letter would be typed and the game paused.
TEST_F(GameWindow, PauseAndALetterBackToBackKeepTheirOrder) {
  start_playing();
  key_back_to_back("Pause y");
  std::this_thread::sleep_for(NOT_YET);
  key("z");
  const ScreenText typed =
      wait_for([](const ScreenText& s) { return echo(s) && !echo(s)->empty(); }, "an echo");
  EXPECT_EQ(echo(typed), "Z") << typed.to_string();
}

// Standard error of a child, kept in a file of its own, and the spawn actions
// that send it there.
class ErrorFile {
 public:
  ErrorFile() {
    std::string name = "/tmp/lantern-stderr-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd >= 0) close(fd);
    path_ = name;
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, path_.c_str(), O_WRONLY | O_TRUNC, 0);
  }
  ~ErrorFile() {
    posix_spawn_file_actions_destroy(&actions_);
    unlink(path_.c_str());
  }
  ErrorFile(const ErrorFile&) = delete;
  ErrorFile& operator=(const ErrorFile&) = delete;
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  std::string text() const {
    std::ifstream in(path_);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

 private:
  std::string path_;
  posix_spawn_file_actions_t actions_{};
};

// Where the game stands when its window is destroyed.
enum class Stage { INTRO, PROMPT, PAUSED, INVENTORY };

struct DestroyCase {
  const char* name;
  Stage stage;
};
void PrintTo(const DestroyCase& tested, std::ostream* out) { *out << tested.name; }

// The game with its standard error kept.
class GameTellingErrors : public GameWindow {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(start({LANTERN_GAME}, errors_.actions())); }
  ErrorFile errors_;
};

class DestroyedWindow : public GameTellingErrors, public ::testing::WithParamInterface<DestroyCase> {};

// Another client destroys the window: the game ends as if it were closed, at
// once, with exit code 0 and nothing on standard error.
TEST_P(DestroyedWindow, EndsTheGameAtOnceWithZero) {
  const DestroyCase& c = GetParam();
  if (c.stage == Stage::INTRO) {
    wait_for(intro_shown, "the intro");
  } else {
    start_playing();
  }
  if (c.stage == Stage::PAUSED) {
    key("Pause");
    wait_until_still(COUNTDOWN_ROW);
  }
  if (c.stage == Stage::INVENTORY) {
    enter_command("inventory");
    wait_for([](const ScreenText& s) { return s.trimmed_row(1) == "INVENTORY..."; }, "the inventory");
  }
  destroy_window(window_);
  EXPECT_EQ(program_->wait_for_exit(AT_ONCE), EXIT_NORMAL);
  EXPECT_EQ(errors_.text(), "");
}

INSTANTIATE_TEST_SUITE_P(Stages, DestroyedWindow,
                         ::testing::Values(DestroyCase{"AtTheIntro", Stage::INTRO},
                                           DestroyCase{"AtThePrompt", Stage::PROMPT},
                                           DestroyCase{"WhilePaused", Stage::PAUSED},
                                           DestroyCase{"OnTheInventory", Stage::INVENTORY}),
                         case_name<DestroyCase>);

// Any other X error, here a drawing request with a graphics context that
// another client freed: one line of our own and exit code 2, not Xlib's raw
// report.
TEST_F(GameTellingErrors, AnotherXErrorEndsWithOneLineAndExitCodeTwo) {
  start_playing();
  free_graphics_contexts_of(window_);
  type("w");  // a frame to draw, whatever the countdown does
  EXPECT_EQ(program_->wait_for_exit(AT_ONCE), EXIT_NO_WINDOW);
  const std::string told = errors_.text();
  EXPECT_EQ(told.rfind("The X display refused a request: ", 0), 0U) << told;
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
}

// Started with standard error closed, as some launchers do, and with the GL
// library told to write to it: the game plays and closes as usual.
class GameWithoutStandardError : public GameWindow {
 protected:
  void SetUp() override {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, STDERR_FILENO);
    ASSERT_NO_FATAL_FAILURE(start({"env", "LIBGL_DEBUG=verbose", LANTERN_GAME}, &actions));
    posix_spawn_file_actions_destroy(&actions);
  }
};

TEST_F(GameWithoutStandardError, PlaysAndClosesWithZero) {
  start_playing();
  enter_command("w");
  wait_at_prompt(2);
  request_close(window_);
  EXPECT_EQ(program_->wait_for_exit(DEADLINE), EXIT_NORMAL);
}

// Under an address-space limit the game may not start, or not get far, but
// it never ends by a signal: it plays, or ends with one of its own lines.
class GameWithLittleMemory : public WindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(GameWithLittleMemory, NeverEndsByASignal) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitized build's game reserves its shadow memory at start-up, far
  // beyond any of these limits, and aborts when it cannot: that says nothing
  // of the game. The plain build runs these cases.
  GTEST_SKIP() << "AddressSanitizer cannot start under an address-space limit";
#endif
  const int kilobytes = GetParam();
  ErrorFile errors;
  program_ = std::make_unique<Process>(
      std::vector<std::string>{"sh", "-c", "ulimit -v " + std::to_string(kilobytes) + " && exec \"$0\"",
                               LANTERN_GAME},
      errors.actions());
  std::optional<int> exit_code;
  std::optional<unsigned long> window;
  const auto deadline = std::chrono::steady_clock::now() + DEADLINE;
  while (!exit_code && !window && std::chrono::steady_clock::now() < deadline) {
    exit_code = program_->wait_for_exit(NOT_YET);
    if (!exit_code) window = wait_for_window("Untitled", Milliseconds(1));
  }
  if (window && !exit_code) {
    // It started: play on into the screen mode of the game, where the
    // largest frames are drawn, and close.
    focus(*window);
    key("space");
    type("w");
    std::this_thread::sleep_for(STILL_FOR);
    exit_code = program_->wait_for_exit(Milliseconds(0));
    if (!exit_code) {
      request_close(*window);
      exit_code = program_->wait_for_exit(DEADLINE);
    }
  }
  ASSERT_TRUE(exit_code) << "neither a window nor an end";
  EXPECT_LT(*exit_code, SIGNAL_EXIT_BASE) << "ended by signal " << *exit_code - SIGNAL_EXIT_BASE << "\n"
                                          << errors.text();
  EXPECT_TRUE(*exit_code == EXIT_NORMAL || *exit_code == EXIT_NO_WINDOW) << *exit_code << "\n"
                                                                         << errors.text();
}

INSTANTIATE_TEST_SUITE_P(Limits, GameWithLittleMemory,
                         ::testing::Values(225000, 235000, 245000, 250000, 252500, 255000, 257500, 262144,
                                           265000, 270000, 280000),
                         [](const ::testing::TestParamInfo<int>& limit) {
                           return std::to_string(limit.param) + "kB";
                         });

// The X server dies while the game starts: the game says so and ends with
// its own exit code, whatever it was doing, or says that there was no
// display to reach when it had not connected yet.
TEST(GameWhoseServerDies, NeverEndsByASignal) {
  ErrorFile errors;
  for (const int delay_ms : {2, 10, 20, 30, 40, 50, 60}) {
    VirtualDisplay display;
    Process game({LANTERN_GAME}, errors.actions());
    std::this_thread::sleep_for(Milliseconds(delay_ms));
    display.kill_server();
    const std::optional<int> exit_code = game.wait_for_exit(DEADLINE);
    const std::string told = errors.text();
    ASSERT_TRUE(exit_code) << delay_ms << " ms: still running";
    EXPECT_EQ(*exit_code, EXIT_NO_WINDOW) << delay_ms << " ms:\n" << told;
    const bool lost = told.find(LOST_DISPLAY_LINE) != std::string::npos;
    const bool unreachable = told.find("cannot be reached") != std::string::npos;
    EXPECT_TRUE(lost || unreachable) << delay_ms << " ms:\n" << told;
  }
}

TEST(GameWithoutDisplay, SaysSoOnOneLineAndExitsWithAnErrorNotACrash) {
  const struct {
    const char* name;
    std::vector<std::string> command;
  } cases[] = {
      {"DISPLAY unset", {"env", "-u", "DISPLAY", LANTERN_GAME}},
      {"DISPLAY unreachable", {"env", "DISPLAY=:65000", LANTERN_GAME}},
  };
  for (const auto& c : cases) {
    const CommandResult result = run_command(c.command, true);
    EXPECT_GT(result.exit_code, 0) << c.name;
    EXPECT_LT(result.exit_code, 128) << c.name << ": a signal";
    EXPECT_FALSE(result.output.empty()) << c.name;
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << c.name << ":\n"
                                                                               << result.output;
  }
}

}  // namespace
}  // namespace rt::testing::x
