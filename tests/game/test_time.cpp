// The ten-minute limit: the countdown's figures, the time-up test, time spent
// away from the prompt, and a game across local midnight.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/colours.h"
#include "tests/game/play.h"

namespace game_test {
namespace {

using rt::NamedKey;

constexpr std::int64_t MINUTE_MS = 60'000;
constexpr std::int64_t TIME_LIMIT_MS = 10 * MINUTE_MS;
constexpr std::int64_t INTRO_KEY_AT_MS = 1000;
constexpr std::int64_t DEADLINE_MS = INTRO_KEY_AT_MS + TIME_LIMIT_MS;
constexpr std::int64_t INVENTORY_AT_MS = 2000;
constexpr std::int64_t NOON_MS = MINUTE_MS * 60 * 12;
constexpr std::int64_t FIVE_TO_MIDNIGHT_MS = MINUTE_MS * 60 * 24 - 5 * MINUTE_MS;

// A game that spends its time on the inventory screen and is back at the
// prompt, whose first frame reads the clock at once, with `left_ms` to go.
Script back_at_prompt_with(std::int64_t left_ms) {
  Script script;
  script.after(INTRO_KEY_AT_MS).tap(INTRO_KEY);
  script.after(INVENTORY_AT_MS - INTRO_KEY_AT_MS).type("i\r");
  script.after(DEADLINE_MS - left_ms - INVENTORY_AT_MS).tap('k');
  return script;
}

PlayOptions starting_at(std::int64_t time_of_day_ms) {
  PlayOptions options;
  options.sim.time_of_day_at_start_ms = time_of_day_ms;
  options.record_frames = true;
  return options;
}

const std::vector<std::string> TIME_UP_ROWS{
    "You get lost finding your way home and now you are one of those kids on",
    "the milk carton's. Pity, well at least you didn't lose to a hobo!"};

void expect_time_up_screen(const Played& played) {
  EXPECT_TRUE(played.waiting()) << played.describe();
  for (int row = 1; row <= LAST_ROW; ++row) {
    const std::string expected = row <= 2          ? TIME_UP_ROWS[static_cast<std::size_t>(row - 1)]
                                 : row == LAST_ROW ? END_PROMPT
                                                   : "";
    EXPECT_EQ(played.screen.trimmed_row(row), expected) << "row " << row << "\n" << played.describe();
    EXPECT_TRUE(played.screen.row_in_colours(row, rt::COLOUR_LIGHT_GREY, rt::COLOUR_BLACK)) << "row " << row;
  }
}

// The first countdown of a prompt, drawn from the clock at the moment the
// prompt began.
TEST(Countdown, ShowsMinutesAndSecondsAtTheWholeMinuteEdges) {
  struct Case {
    std::int64_t left_ms;
    const char* countdown;
  };
  const std::vector<Case> cases{
      {540000, "   9: 0.000"}, {539999, "   8:59.999"}, {65432, "   1: 5.432"}, {60000, "   1: 0.000"},
      {59999, "   0:59.999"},  {59700, "   0:59.700"},  {9500, "   0: 9.500"},  {250, "   0: 0.250"},
      {50, "   0: 0.050"},     {1, "   0: 0.001"},
  };
  for (const std::int64_t start : {NOON_MS, FIVE_TO_MIDNIGHT_MS}) {
    for (const Case& c : cases) {
      Script script = back_at_prompt_with(c.left_ms);
      script.tap(NamedKey::LEFT_SHIFT);
      const Played played = play(script, starting_at(start));
      SCOPED_TRACE(std::to_string(c.left_ms) + " ms left, start at " + std::to_string(start) + " ms");
      const auto frames = countdown_frames(played, DEADLINE_MS - c.left_ms);
      ASSERT_FALSE(frames.empty()) << played.describe();
      EXPECT_EQ(countdown_of(frames.front()->screen), c.countdown) << frames.front()->screen.to_string();
    }
  }
}

// The ten minutes start at the intro's key, however long the intro stood.
TEST(Countdown, StartsWithTheIntrosKey) {
  for (const std::int64_t intro_ms : {std::int64_t{0}, std::int64_t{5000}, 20 * MINUTE_MS}) {
    Script script;
    script.after(intro_ms).tap(INTRO_KEY);
    script.tap(NamedKey::LEFT_SHIFT);
    const Played played = play(script, starting_at(NOON_MS));
    const auto frames = countdown_frames(played, 0);
    ASSERT_FALSE(frames.empty()) << played.describe();
    EXPECT_EQ(countdown_of(frames.front()->screen), "  10: 0.000") << "intro key at " << intro_ms;
    // Typing neither stops nor resets it.
    EXPECT_NE(countdown_of(frames.back()->screen), "  10: 0.000") << "intro key at " << intro_ms;
  }
}

// The test reads the time left itself: a reading equal to the deadline ends
// the game, and the frame that finds the time up is never presented with its
// countdown.
TEST(TimeUp, EndsTheGameAtTheFirstFrameWithNoTimeLeft) {
  struct Case {
    std::int64_t start;
    std::int64_t left_ms;
  };
  const std::vector<Case> cases{{NOON_MS, 0}, {NOON_MS, -5000}, {NOON_MS, 1}, {FIVE_TO_MIDNIGHT_MS, 0}};
  for (const Case& c : cases) {
    Script script = back_at_prompt_with(c.left_ms);
    script.tap(NamedKey::LEFT_SHIFT);
    const Played played = play(script, starting_at(c.start));
    SCOPED_TRACE(std::to_string(c.left_ms) + " ms left, start at " + std::to_string(c.start) + " ms");
    expect_time_up_screen(played);
    const auto frames = countdown_frames(played, DEADLINE_MS - c.left_ms);
    if (c.left_ms > 0) {
      ASSERT_EQ(frames.size(), 1U);
      EXPECT_EQ(countdown_of(frames.front()->screen), "   0: 0.001");
    } else {
      EXPECT_TRUE(frames.empty()) << frames.front()->screen.to_string();
    }
    ASSERT_FALSE(played.frames.empty());
    EXPECT_EQ(played.frames.back().screen.trimmed_row(1), TIME_UP_ROWS[0]);
    Script with_key = back_at_prompt_with(c.left_ms);
    with_key.tap(NamedKey::LEFT_SHIFT);
    with_key.tap('x');
    EXPECT_TRUE(play(with_key).exited_normally());
  }
}

// The time-up test comes before the test for Enter: Enter taken in the frame
// that finds the time up does not carry out the command.
TEST(TimeUp, EnterInTheFrameThatFindsTheTimeUpRunsNoCommand) {
  struct Case {
    std::int64_t enter_after_deadline_ms;
    const char* first_row;
  };
  const std::vector<Case> cases{
      {-100, golden::BAD_ENDING.front().c_str()},
      {0, TIME_UP_ROWS[0].c_str()},
  };
  constexpr std::int64_t TYPED_BEFORE_DEADLINE_MS = 2000;
  for (const Case& c : cases) {
    Script script = back_at_prompt_with(TYPED_BEFORE_DEADLINE_MS);
    // Timed, so that the letters come just after the prompt has begun.
    script.after(1).type("give candy bag");
    script.after(TYPED_BEFORE_DEADLINE_MS - 1 + c.enter_after_deadline_ms).tap('\r');
    const Played played = play(script);
    EXPECT_EQ(played.screen.trimmed_row(1), c.first_row)
        << "enter " << c.enter_after_deadline_ms << " ms after the deadline\n"
        << played.describe();
  }
}

// The limit runs on while a screen waits or the game is paused; only the
// next prompt notices.
TEST(TimeUp, TimeAwayFromThePromptCounts) {
  Script on_help;
  on_help.after(INTRO_KEY_AT_MS).tap(INTRO_KEY);
  on_help.after(INVENTORY_AT_MS - INTRO_KEY_AT_MS).type("help\r");
  on_help.after(1000).tap('x');
  on_help.after(TIME_LIMIT_MS).tap('y');
  on_help.tap(NamedKey::LEFT_SHIFT);

  Script paused;
  paused.tap(INTRO_KEY);
  paused.type("w");
  paused.press(NamedKey::PAUSE);
  paused.after(TIME_LIMIT_MS).tap('x');

  for (const Script& script : {on_help, paused}) expect_time_up_screen(play(script));
}

}  // namespace
}  // namespace game_test
