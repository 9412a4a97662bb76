// Pause, stop, the key-press wait, the end of the program and failure
// reports, on the simulation host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/api.h"
#include "runtime/sim/sim_host.h"
#include "tests/support/key_waits.h"
#include "tests/support/screen_reader.h"

namespace rt {
namespace {

using sim::Outcome;
using sim::Script;
using sim::SimHost;

std::vector<int> drain_key_events() {
  std::vector<int> codes;
  while (const int code = read_key_event()) codes.push_back(code);
  return codes;
}

TEST(Pause, HoldsTheProgramAndSwallowsTheKeyThatEndsIt) {
  Script script;
  script.tap(NamedKey::PAUSE).after(500).tap('x').tap('y');
  SimHost sim(script);
  std::string key;
  std::int64_t taken_at = 0;
  std::vector<int> codes;
  const sim::RunResult result = sim.run([&] {
    key = testing::poll_for_key();
    taken_at = sim.now_ms();
    codes = drain_key_events();
  });
  EXPECT_EQ(result.outcome, Outcome::EXITED);
  EXPECT_EQ(key, "y") << "x ended the pause and reached neither queue";
  EXPECT_GE(taken_at, 500);
  EXPECT_EQ(codes, (std::vector<int>{-KEY_CODE_PAUSE, -'x', 'y', -'y'})) << "releases are queued as always";
}

TEST(Pause, PauseAgainKeepsItAndBreakEndsIt) {
  struct Case {
    const char* name;
    Script script;
    Outcome outcome;
    std::string key;
  };
  std::vector<Case> cases;
  cases.push_back({"PauseTwiceThenKey", Script().tap(NamedKey::PAUSE).tap(NamedKey::PAUSE).tap('x').tap('y'),
                   Outcome::EXITED, "y"});
  cases.push_back(
      {"BreakDuringPause",
       Script().tap(NamedKey::PAUSE).keys({KeyStroke::press(NamedKey::PAUSE).with_ctrl()}).tap('y'),
       Outcome::EXITED, ""});
  cases.push_back({"ShiftEndsPause", Script().tap(NamedKey::PAUSE).tap(NamedKey::LEFT_SHIFT).tap('y'),
                   Outcome::EXITED, "y"});
  for (Case& c : cases) {
    SimHost sim(c.script);
    std::string key;
    const sim::RunResult result = sim.run([&] { key = testing::poll_for_key(); });
    EXPECT_EQ(result.outcome, c.outcome) << c.name;
    EXPECT_EQ(result.exit_code, 0) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
  }
}

TEST(Stop, ClosingTheWindowEndsAWaitWithExitCodeZero) {
  Script script;
  script.after(2'000).close_window();
  SimHost sim(script);
  bool returned = false;
  const sim::RunResult result = sim.run([&] {
    testing::poll_for_key();
    returned = true;
  });
  EXPECT_EQ(result.outcome, Outcome::EXITED);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_FALSE(returned) << "the program thread is parked, not returned to";
  EXPECT_EQ(result.elapsed_ms, 2'000);
}

TEST(SleepUntilKey, AnyPressEndsItAndNothingLeavesTheQueues) {
  Script script;
  script.tap('a').tap(NamedKey::LEFT_SHIFT);
  SimHost sim(script);
  std::string first;
  std::vector<int> codes;
  const sim::RunResult result = sim.run([&] {
    first = testing::poll_for_key();  // takes 'a'; its release stays queued
    sleep_until_key();                // presses before the call do not count
    codes = drain_key_events();
  });
  EXPECT_EQ(result.outcome, Outcome::EXITED);
  EXPECT_EQ(first, "a");
  EXPECT_EQ(codes, (std::vector<int>{'a', -'a', KEY_CODE_LEFT_SHIFT, -KEY_CODE_LEFT_SHIFT}));
  EXPECT_EQ(sim.runtime().type_ahead().size(), 0u);
}

TEST(EndProgram, PromptsOnTheLastRowAndEndsOnOneFreshKey) {
  Script script;
  script.type("early").tap(NamedKey::RIGHT_SHIFT).tap(NamedKey::CAPS_LOCK).tap(NamedKey::F1);
  SimHost sim(script);
  const sim::RunResult result = sim.run([&] {
    set_screen_mode(SCREEN_MODE_640X480_16);
    set_text_colors(2, 0);
    clear_screen();
    print_string("above", true);
    testing::poll_for_key();  // the keys typed early are still queued behind this one
    locate_cursor(29, 80);
    print_string("!", false);  // leaves a wrap pending, which the prompt drops
    end_program();
  });
  EXPECT_EQ(result.outcome, Outcome::EXITED);
  EXPECT_EQ(result.exit_code, 0);
  const testing::ScreenText text = testing::read_page(sim.runtime().screen().displayed());
  EXPECT_EQ(text.trimmed_row(1), "above");
  EXPECT_EQ(text.trimmed_row(29), std::string(79, ' ') + "!");
  EXPECT_EQ(text.trimmed_row(30), "Press any key to continue") << text.to_string();
  EXPECT_TRUE(text.row_in_colours(30, 2, 0));
  EXPECT_EQ(sim.runtime().presentation(), Presentation::AUTOMATIC);
}

TEST(EndProgram, WaitsWhileOnlyModifiersArePressed) {
  Script script;
  script.tap(NamedKey::LEFT_SHIFT).tap(NamedKey::LEFT_ALT).tap(NamedKey::SCROLL_LOCK);
  SimHost sim(script);
  const sim::RunResult result = sim.run([] { end_program(); });
  EXPECT_EQ(result.outcome, Outcome::WAITING_FOR_INPUT);
  EXPECT_FALSE(sim.runtime().finished());
}

TEST(Failures, ReportedWithNumberLineAndMessageAndAnsweredEitherWay) {
  for (const bool go_on : {true, false}) {
    sim::Options options;
    options.failure_answers = {go_on};
    SimHost sim(Script(), options);
    int line = 0;
    Truth valid = TRUE_VALUE;
    bool went_on = false;
    const sim::RunResult result = sim.run([&] {
      line = __LINE__ + 1;
      valid = check_array_index(10, 1, 9);
      went_on = true;
    });
    ASSERT_EQ(sim.failures_reported().size(), 1u);
    const Failure& failure = sim.failures_reported().front();
    EXPECT_EQ(failure.number, 9);
    EXPECT_EQ(failure.message, "Subscript out of range");
    EXPECT_EQ(failure.line, line);
    EXPECT_EQ(went_on, go_on);
    EXPECT_EQ(result.exit_code, go_on ? 0 : 1) << "ending after a failure is not a success";
    if (go_on) {
      EXPECT_EQ(valid, FALSE_VALUE);
    }
  }
}

TEST(Failures, ValidIndexIsNoFailure) {
  SimHost sim;
  Truth valid = FALSE_VALUE;
  sim.run([&] { valid = check_array_index(9, 1, 9) & check_array_index(1, 1, 9); });
  EXPECT_EQ(valid, TRUE_VALUE);
  EXPECT_TRUE(sim.failures_reported().empty());
}

TEST(Clock, ReadsWholeMillisecondsAndKeepsGrowingPastMidnight) {
  sim::Options options;
  options.time_of_day_at_start_ms = 86'399'500;  // half a second before midnight
  SimHost sim(Script(), options);
  std::vector<double> readings;
  sim.run([&] {
    readings.push_back(time_of_day_seconds(0.001));
    sim.sleep_milliseconds(1'234);
    readings.push_back(time_of_day_seconds(0.001));
  });
  EXPECT_EQ(readings, (std::vector<double>{86'399.5, 86'400.734}));
}

}  // namespace
}  // namespace rt
