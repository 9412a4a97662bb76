// The simulation host's own promises, which every whole-game test relies on:
// when bursts arrive, how virtual time moves, and how a run ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/api.h"
#include "runtime/sim/sim_host.h"
#include "tests/support/key_waits.h"

namespace rt {
namespace {

using sim::Outcome;
using sim::Script;
using sim::SimHost;

TEST(SimHost, BurstsComeOneWaitAfterAnother) {
  Script script;
  script.type("ab").type("c");
  SimHost sim(script);
  std::vector<std::string> keys;
  std::vector<std::size_t> queued_when_taken;
  const sim::RunResult result = sim.run([&] {
    for (;;) {
      keys.push_back(testing::poll_for_key());
      queued_when_taken.push_back(sim.runtime().type_ahead().size());
    }
  });
  EXPECT_EQ(result.outcome, Outcome::WAITING_FOR_INPUT);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(queued_when_taken, (std::vector<std::size_t>{1, 0, 0}))
      << "'c' came only once the program waited again";
}

TEST(SimHost, TimedBurstArrivesAtItsTimeWhateverTheProgramDoes) {
  Script script;
  script.after(255).tap('k');
  SimHost sim(script);
  std::int64_t seen_at = -1;
  sim.run([&] {
    while (read_key_event() == 0) sim.sleep_milliseconds(10);
    seen_at = sim.now_ms();
  });
  EXPECT_EQ(seen_at, 260) << "delivered at 255, during the sleep that ends at 260";
}

TEST(SimHost, PollingLoopJumpsToTheNextTimedBurst) {
  Script script;
  script.after(600'000).tap('x');
  SimHost sim(script);
  const sim::RunResult result = sim.run([] { testing::poll_for_key(); });
  EXPECT_EQ(result.outcome, Outcome::EXITED);
  EXPECT_EQ(result.elapsed_ms, 600'000);
}

TEST(SimHost, TimedBurstCountsFromTheDeliveryOfTheOneBefore) {
  Script script;
  script.tap('a').after(5'000).tap('b');
  SimHost sim(script);
  std::vector<std::int64_t> taken_at;
  sim.run([&] {
    for (int i = 0; i < 2; ++i) {
      testing::poll_for_key();
      taken_at.push_back(sim.now_ms());
    }
  });
  EXPECT_EQ(taken_at, (std::vector<std::int64_t>{0, 5'000}));
}

TEST(SimHost, LoopThatOnlyEmptiesTheQueuesIsNotWaitingForInput) {
  // Like the command editor's flush: one code and two looks at the type-ahead
  // buffer a pass, until a pass finds nothing. That is not a wait: virtual
  // time must not jump to the next timed burst inside it.
  Script script;
  script.type("abc").after(1'000).tap('d');
  SimHost sim(script);
  std::int64_t flushed_at = -1;
  sim.run([&] {
    testing::poll_for_key();  // 'a'
    for (bool found = true; found;) {
      const bool code = read_key_event() != 0;
      const bool first = !read_key_string().empty();
      const bool second = !read_key_string().empty();
      found = code || first || second;
    }
    flushed_at = sim.now_ms();
  });
  EXPECT_EQ(flushed_at, 0);
}

TEST(SimHost, RunEndsWhenTheProgramSleepsWithNothingMoreToCome) {
  Script script;
  script.idle(1'000);
  SimHost sim(script);
  const sim::RunResult result = sim.run([&] {
    for (;;) sim.sleep_milliseconds(10);
  });
  EXPECT_EQ(result.outcome, Outcome::WAITING_FOR_INPUT);
  EXPECT_GE(result.elapsed_ms, 1'000);
  EXPECT_LT(result.elapsed_ms, 1'000 + sim::INPUT_IDLE_MS + 20);
}

TEST(SimHost, ProgramThatKeepsTakingInputIsCutOffAtTheTimeLimit) {
  sim::Options options;
  options.time_limit_ms = 5'000;
  SimHost sim(Script(), options);
  const sim::RunResult result = sim.run([&] {
    for (;;) {
      sim.runtime().deliver_key(KeyStroke::press('z'));  // as if someone leant on a key
      read_key_event();
      sim.sleep_milliseconds(10);
    }
  });
  EXPECT_EQ(result.outcome, Outcome::TIME_LIMIT);
}

TEST(SimHost, HousekeepingRunsOnceAfterAJumpNotOncePerPeriod) {
  Script script;
  script.after(60'000).tap('x');
  SimHost sim(script);
  sim.run([] { testing::poll_for_key(); });
  EXPECT_EQ(sim.frames_shown(), 1u) << "one frame for the page that did not change";
}

}  // namespace
}  // namespace rt
