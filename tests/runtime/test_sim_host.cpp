// The simulation host's own promises, which every whole-game test relies on:
// when bursts arrive, how virtual time moves, and how a run ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/api.h"
#include "runtime/runtime.h"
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

TEST(SimHost, KeyQueuedWhileTheProgramIsParkedIsTakenInTheNextPass) {
  Script script;
  script.after(500).tap('k');
  SimHost sim(script);
  std::vector<std::int64_t> pass_ended_at;
  std::string key;
  sim.run([&] {
    while (key.empty()) {
      checkpoint();
      key = read_key_string();
      pass_ended_at.push_back(sim.now_ms());
    }
  });
  EXPECT_EQ(key, "k");
  // The spin passes take no time; the pass after them parks until the key
  // comes at 500 ms, and the next pass takes it.
  std::vector<std::int64_t> expected(SPIN_POLLS, 0);
  expected.push_back(500);
  expected.push_back(500);
  EXPECT_EQ(pass_ended_at, expected);
}

TEST(SimHost, PauseAndCloseWakeAParkedWait) {
  Script script;
  script.after(300).press(NamedKey::PAUSE).after(200).close_window();
  SimHost sim(script);
  bool paused_at_the_close = false;
  const sim::RunResult result = sim.run([&] {
    testing::poll_for_key();
    paused_at_the_close = sim.runtime().paused();
  });
  EXPECT_EQ(result.outcome, Outcome::EXITED);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.elapsed_ms, 500) << "the pause held the program until the close";
  EXPECT_FALSE(paused_at_the_close) << "the program thread never returned";
}

TEST(SimHost, WaitEndsAtItsDeadlineUnlessABurstComesFirst) {
  struct Case {
    const char* name;
    Script script;
    std::int64_t returned_at;
  };
  std::vector<Case> cases;
  cases.push_back({"nothing to come", Script(), 700});
  cases.push_back({"a burst after the deadline", Script().after(1'000).tap('x'), 700});
  cases.push_back({"a burst before the deadline", Script().after(400).tap('x'), 400});
  cases.push_back({"an untimed burst", Script().tap('x'), 0});
  for (Case& c : cases) {
    SimHost sim(c.script);
    std::int64_t returned_at = -1;
    sim.run([&] {
      sim.wait_for_input(700);
      returned_at = sim.now_ms();
    });
    EXPECT_EQ(returned_at, c.returned_at) << c.name;
  }
}

TEST(SimHost, UntimedBurstReachesAPacedLoopOnceItHasTakenTheLastOne) {
  // Like the command editor: one code a frame, a sleep between frames, no
  // parking. Each burst comes at the first sleep after a read found the
  // queue empty and the window shows the page (from the first housekeeping
  // pass at 32 ms on).
  Script script;
  script.type("ab").tap('c');
  SimHost sim(script);
  std::vector<int> codes;
  const sim::RunResult result = sim.run([&] {
    for (;;) {
      codes.push_back(read_key_event());
      sim.sleep_milliseconds(33);
    }
  });
  EXPECT_EQ(result.outcome, Outcome::WAITING_FOR_INPUT);
  EXPECT_EQ(codes, (std::vector<int>{0, 0, 'a', -'a', 'b', -'b', 0, 'c', -'c', 0}));
}

TEST(SimHost, NoUntimedBurstLandsInsideALoopThatOnlyEmptiesTheQueues) {
  Script script;
  script.type("abc").tap('d');
  SimHost sim(script);
  std::vector<std::string> flushed;
  std::size_t pending_after_flush = 99;
  sim.run([&] {
    testing::poll_for_key();  // 'a'; "d" is not due before the next wait
    for (bool found = true; found;) {
      const int code = read_key_event();
      const std::string first = read_key_string();
      const std::string second = read_key_string();
      if (!first.empty()) flushed.push_back(first);
      if (!second.empty()) flushed.push_back(second);
      found = code != 0 || !second.empty();
    }
    pending_after_flush = sim.runtime().key_events().size() + sim.runtime().type_ahead().size();
    testing::poll_for_key();  // 'd', now
  });
  EXPECT_EQ(flushed, (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(pending_after_flush, 0U);
}

TEST(SimHost, RunEndsWhenTheProgramSleepsWithNothingMoreToCome) {
  Script script;
  script.idle(1'000);
  SimHost sim(script);
  const sim::RunResult result = sim.run([&] {
    // A paced loop like the command editor's: one look at the key events a
    // frame.
    for (;;) {
      read_key_event();
      sim.sleep_milliseconds(10);
    }
  });
  EXPECT_EQ(result.outcome, Outcome::WAITING_FOR_INPUT);
  EXPECT_GE(result.elapsed_ms, 1'000);
  EXPECT_LT(result.elapsed_ms, 1'000 + 20);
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
  EXPECT_EQ(sim.frames_shown(), 1U) << "one frame for the page that did not change";
}

}  // namespace
}  // namespace rt
