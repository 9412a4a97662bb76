// Pause, stop, the key-press wait, the end of the program and failure
// reports, on the simulation host.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/api.h"
#include "runtime/exit_codes.h"
#include "runtime/runtime.h"
#include "runtime/sim/sim_host.h"
#include "tests/support/golden_texts.h"
#include "tests/support/key_waits.h"
#include "tests/support/screen_reader.h"

namespace rt {
namespace {

using sim::Outcome;
using sim::Script;
using sim::SimHost;

// The tests hand a SimHost a script of key strokes and waits, and pass run() a lambda that plays
// the program. The lambda calls the run-time operations and stores what it sees in locals captured
// by reference; most checks follow once run() has returned. Operations such as cursor_row() need a
// current run, so their results are gathered inside the lambda, while the host, its run-time and
// its recorded failures can still be read afterwards. Two helpers are shared: one empties the key
// event queue, the other takes a snapshot for a before-and-after comparison.
std::vector<int> drain_key_events() {
  // A code of 0 means that the queue is empty and ends the loop; releases are negative codes and
  // so are collected too.
  std::vector<int> codes;
  while (const int code = read_key_event()) codes.push_back(code);
  return codes;
}

// Outside any run there is no run-time to act on: a clear failure, never a
// read through a null pointer.
TEST(CurrentRuntime, AnOperationWithNoRunTimeThrows) {
  EXPECT_THROW(cursor_row(), std::logic_error);
  {
    SimHost sim;
    sim.run([] { EXPECT_EQ(cursor_row(), 1); });
  }
  // The host has been destroyed by now, so it must not have left its run-time behind as the
  // current one.
  EXPECT_THROW(cursor_row(), std::logic_error);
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
  // Pause and x each leave only their release, because the pause consumed their presses. The poll
  // took y from the type-ahead buffer alone, so both of its codes are still here.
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
  // The second Pause is not the key that ends the pause; x is, and it is swallowed, so y is the
  // first key the poll gets.
  cases.push_back({"PauseTwiceThenKey", Script().tap(NamedKey::PAUSE).tap(NamedKey::PAUSE).tap('x').tap('y'),
                   Outcome::EXITED, "y"});
  // Ctrl with Pause is the break: it ends the run even while the program is held, with the same
  // normal exit code as the other rows.
  cases.push_back(
      {"BreakDuringPause",
       Script().tap(NamedKey::PAUSE).keys({KeyStroke::press(NamedKey::PAUSE).with_ctrl()}).tap('y'),
       Outcome::EXITED, ""});
  // Shift yields no character, yet its press ends the pause. If it did not, y would be swallowed
  // in its place.
  cases.push_back({"ShiftEndsPause", Script().tap(NamedKey::PAUSE).tap(NamedKey::LEFT_SHIFT).tap('y'),
                   Outcome::EXITED, "y"});
  for (Case& c : cases) {
    SimHost sim(c.script);
    std::string key;
    const sim::RunResult result = sim.run([&] { key = testing::poll_for_key(); });
    EXPECT_EQ(result.outcome, c.outcome) << c.name;
    EXPECT_EQ(result.exit_code, EXIT_NORMAL) << c.name;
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
  EXPECT_EQ(result.exit_code, EXIT_NORMAL);
  EXPECT_FALSE(returned) << "the program thread is parked, not returned to";
  // The script's one event lies at 2,000 ms of simulated time, so the close must end the run at
  // that moment, with no further wait.
  EXPECT_EQ(result.elapsed_ms, 2'000);
}

TEST(SleepUntilKey, AnyPressEndsItAndNothingLeavesTheQueues) {
  Script script;
  // Shift is the second key because it ends the wait without adding a character, so the type-ahead
  // buffer is expected to be empty at the end.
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
  EXPECT_EQ(sim.runtime().type_ahead().size(), 0U);
}

TEST(EndProgram, PromptsOnTheLastRowAndEndsOnOneFreshKey) {
  Script script;
  // F1 comes last so that a key is left to end the prompt after those typed early, which must not
  // answer it, and after the shift and lock keys.
  script.type("early").tap(NamedKey::RIGHT_SHIFT).tap(NamedKey::CAPS_LOCK).tap(NamedKey::F1);
  SimHost sim(script);
  const sim::RunResult result = sim.run([&] {
    set_screen_mode(SCREEN_MODE_640X480_16);
    set_text_colors(2, 0);
    clear_screen();
    print_string("above", true);
    testing::poll_for_key();  // the keys typed early are still queued behind this one
    // This is the last cell above the prompt's row. The mark must stay there and "above" must stay
    // on row 1, which shows that the prompt does not scroll the screen.
    locate_cursor(29, 80);
    print_string("!", false);  // leaves a wrap pending, which the prompt drops
    end_program();
  });
  EXPECT_EQ(result.outcome, Outcome::EXITED);
  EXPECT_EQ(result.exit_code, EXIT_NORMAL);
  const testing::ScreenText text = testing::read_page(sim.runtime().screen().displayed());
  EXPECT_EQ(text.trimmed_row(1), "above");
  EXPECT_EQ(text.trimmed_row(29), std::string(79, ' ') + "!");
  EXPECT_EQ(text.trimmed_row(30), golden::END_PROMPT) << text.to_string();
  EXPECT_TRUE(text.row_in_colours(30, 2, 0));
  EXPECT_EQ(sim.runtime().presentation(), Presentation::AUTOMATIC);
}

TEST(EndProgram, WaitsWhileOnlyModifiersArePressed) {
  Script script;
  script.tap(NamedKey::LEFT_SHIFT).tap(NamedKey::LEFT_ALT).tap(NamedKey::SCROLL_LOCK);
  SimHost sim(script);
  const sim::RunResult result = sim.run([] { end_program(); });
  // The script runs out with the program still waiting, and run() reports that as an outcome
  // instead of hanging.
  EXPECT_EQ(result.outcome, Outcome::WAITING_FOR_INPUT);
  EXPECT_FALSE(sim.runtime().finished());
}

TEST(Failures, ReportedWithNumberLineAndMessageAndAnsweredEitherWay) {
  for (const bool go_on : {true, false}) {
    sim::Options options;
    options.failure_answers = {go_on};
    SimHost sim(Script(), options);
    int line = 0;
    // Starts as the opposite of what a refused index gives, so FALSE_VALUE can only have come from
    // the call.
    Truth valid = TRUE_VALUE;
    bool went_on = false;
    const sim::RunResult result = sim.run([&] {
      // The + 1 names the line of the call just below; a line put between the two would break the
      // check on failure.line.
      line = __LINE__ + 1;
      valid = check_array_index(10, 1, 9);
      went_on = true;
    });
    ASSERT_EQ(sim.failures_reported().size(), 1U);
    const Failure& failure = sim.failures_reported().front();
    EXPECT_EQ(failure.number, 9);
    EXPECT_EQ(failure.message, "Subscript out of range");
    EXPECT_EQ(failure.line, line);
    EXPECT_EQ(went_on, go_on);
    EXPECT_EQ(result.exit_code, go_on ? EXIT_NORMAL : EXIT_AFTER_FAILURE)
        << "ending after a failure is not a success";
    // When the answer is to end the program, the call does not return and valid keeps its first
    // value, so it is checked only after going on.
    if (go_on) {
      EXPECT_EQ(valid, FALSE_VALUE);
    }
  }
}

TEST(Failures, ValidIndexIsNoFailure) {
  SimHost sim;
  Truth valid = FALSE_VALUE;
  // Both bounds are inclusive, so 9 and 1 each pass for the range 1 to 9. The & evaluates both
  // calls, whatever the first one gives.
  sim.run([&] { valid = check_array_index(9, 1, 9) & check_array_index(1, 1, 9); });
  EXPECT_EQ(valid, TRUE_VALUE);
  EXPECT_TRUE(sim.failures_reported().empty());
}

// Everything an operation could change: page 0 (its pixels, size and
// identity), which pages exist, cursor, pending wrap, colours and the clock.
struct RuntimeState {
  // Compared besides the pixels, so that a page replaced by one that looks the same still counts
  // as a change.
  std::uint64_t page_id = 0;
  int columns = 0;
  int rows = 0;
  std::vector<std::uint64_t> words;
  // One flag for each page index, so a page created by a refused call shows up although only the
  // displayed page's pixels are compared.
  std::vector<bool> pages;
  int row = 0;
  int column = 0;
  bool wrap_pending = false;
  int foreground = 0;
  int background = 0;
  std::int64_t now_ms = 0;

  // Being defaulted, it compares new fields too, but they mean something only once state_of()
  // fills them.
  bool operator==(const RuntimeState&) const = default;
};

RuntimeState state_of(SimHost& sim) {
  const Screen& screen = sim.runtime().screen();
  const Page& page = screen.displayed();
  // The values follow the member order of RuntimeState, and many neighbours are int, so a swapped
  // pair would still compile. The two empty lists hold the places of words and pages, which the
  // loops below fill.
  RuntimeState state{page.id(),
                     page.columns(),
                     page.rows(),
                     {},
                     {},
                     screen.cursor_row(),
                     screen.cursor_column(),
                     screen.wrap_pending(),
                     screen.foreground(),
                     screen.background(),
                     sim.now_ms()};
  for (std::size_t i = 0; i < page.word_count(); ++i) state.words.push_back(page.word(i));
  for (int index = 0; index < Screen::PAGE_COUNT; ++index) state.pages.push_back(screen.has_page(index));
  return state;
}

TEST(Failures, AnArgumentAnOperationCannotTakeIsFailureFiveAndChangesNothing) {
  struct Case {
    const char* name;
    int line;  // of the call: on the same line as __LINE__
    std::function<void()> call;
  };
  // NaN makes every ordered comparison false, so a check such as value <= 0 would let it through;
  // it needs rows of its own.
  const double not_a_number = std::numeric_limits<double>::quiet_NaN();
  // Most values lie just outside a range: colours 0 to 15, rows 1 to 30, columns 1 to 80, pages 0
  // to 7. Page 3 is within range but never created. Each call must share a source line with its
  // __LINE__, which is the line its failure should report.
  const std::vector<Case> cases = {
      {"screen mode 13", __LINE__, [] { set_screen_mode(13); }},
      {"screen mode 0", __LINE__, [] { set_screen_mode(0); }},
      {"foreground 16", __LINE__, [] { set_text_colors(COLOUR_COUNT, COLOUR_BLACK); }},
      {"foreground -1", __LINE__, [] { set_text_colors(-1, COLOUR_BLACK); }},
      {"background 16", __LINE__, [] { set_text_colors(COLOUR_WHITE, COLOUR_COUNT); }},
      {"background -1", __LINE__, [] { set_text_colors(COLOUR_WHITE, -1); }},
      {"row 0", __LINE__, [] { locate_cursor(0, 1); }},
      {"row 31", __LINE__, [] { locate_cursor(31, 1); }},
      {"column 0", __LINE__, [] { locate_cursor(1, 0); }},
      {"column 81", __LINE__, [] { locate_cursor(1, 81); }},
      {"from page 8", __LINE__, [] { copy_page(Screen::PAGE_COUNT, 0); }},
      {"to page 8", __LINE__, [] { copy_page(0, Screen::PAGE_COUNT); }},
      {"from page -1", __LINE__, [] { copy_page(-1, 0); }},
      {"to page -1", __LINE__, [] { copy_page(0, -1); }},
      {"from a page never made", __LINE__, [] { copy_page(3, 0); }},
      {"accuracy 0", __LINE__, [] { time_of_day_seconds(0); }},
      {"accuracy -0.5", __LINE__, [] { time_of_day_seconds(-0.5); }},
      {"accuracy NaN", __LINE__, [&] { time_of_day_seconds(not_a_number); }},
      {"rate 0", __LINE__, [] { limit_rate(0); }},
      {"rate -30", __LINE__, [] { limit_rate(-30); }},
      {"rate NaN", __LINE__, [&] { limit_rate(not_a_number); }},
  };
  for (const Case& c : cases) {
    // A new host for each row keeps its failure list to this row's call. No failure answers are
    // set, and the program goes on past the report, so the second snapshot is reached.
    SimHost sim;
    RuntimeState before;
    RuntimeState after;
    const sim::RunResult result = sim.run([&] {
      // A screen with something on every count: a mode, colours, text, a
      // cursor in the middle, a second page and a pacing grid.
      set_screen_mode(SCREEN_MODE_640X480_16);
      set_text_colors(COLOUR_YELLOW, COLOUR_BLUE);
      clear_screen();
      print_string("before", false);
      // Copying to page 2 creates it, which leaves page 3 unmade for the row that copies from it.
      copy_page(0, 2);
      locate_cursor(5, 7);
      limit_rate(30);
      // The clock is part of the snapshot, so a refused call must not let simulated time pass
      // either.
      before = state_of(sim);
      c.call();
      after = state_of(sim);
    });
    ASSERT_EQ(sim.failures_reported().size(), 1U) << c.name;
    const Failure& failure = sim.failures_reported().front();
    EXPECT_EQ(failure.number, ERROR_ILLEGAL_FUNCTION_CALL) << c.name;
    EXPECT_EQ(failure.message, "Illegal function call") << c.name;
    EXPECT_EQ(failure.line, c.line) << c.name;
    EXPECT_TRUE(before == after) << c.name;
    EXPECT_EQ(result.exit_code, EXIT_NORMAL) << c.name << ": the program went on to its end";
  }
}

TEST(Failures, ARefusedAccuracyReadsWholeMillisecondsAndARefusedRateStartsNoGrid) {
  SimHost sim;
  double reading = 0;
  std::int64_t after_refused_rate = 0;
  std::int64_t after_first_rate = 0;
  sim.run([&] {
    sim.sleep_milliseconds(1'234);
    // The refusal is reported, yet a reading still comes back: 43,200 s for noon plus the 1.234 s
    // slept.
    reading = time_of_day_seconds(-1);
    limit_rate(0);
    after_refused_rate = sim.now_ms();
    limit_rate(10);  // the first call of a grid lets the frame through at once
    after_first_rate = sim.now_ms();
  });
  EXPECT_EQ(sim.failures_reported().size(), 2U);
  EXPECT_EQ(reading, 43'201.234) << "noon, and 1.234 s";
  EXPECT_EQ(after_refused_rate, 1'234);
  // A grid of 10 a second has steps of 100 ms. Had the refused call started a grid, this one could
  // have waited for its next step; the clock still at 1,234 shows that it did not.
  EXPECT_EQ(after_first_rate, 1'234);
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
  // 86,399.5 plus 1.234 gives 86,400.734, beyond the 86,400 s of a day. Wrapping to 0.734 would
  // make the time between two readings negative across midnight.
  EXPECT_EQ(readings, (std::vector<double>{86'399.5, 86'400.734}));
}

}  // namespace
}  // namespace rt
