// How the program thread waits for input: when a poll of the TypeAheadBuffer
// parks, what wakes it, and that the pause hold and sleep_until_key wait the
// same way. The test plays the window thread from inside the host's calls.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "tests/support/fake_host.h"

namespace rt {
namespace {

using testing::FakeHost;

// A run-time on a host whose waits deliver the next burst of keys, one burst
// a wait, as the window thread would while the program is parked.
struct Rig {
  FakeHost host;
  Runtime runtime{host};

  explicit Rig(std::vector<std::vector<KeyStroke>> bursts = {}) {
    host.on_wait = [this, bursts = std::move(bursts), next = std::size_t{0}]() mutable {
      ASSERT_LT(next, bursts.size()) << "waited once more than the test expected";
      for (const KeyStroke& stroke : bursts[next]) runtime.deliver_key(stroke);
      ++next;
    };
    // Nothing here may wait by sleeping: such a wait would never end.
    host.on_sleep = [] { throw std::runtime_error("slept instead of waiting for input"); };
  }
  ~Rig() = default;
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  // A key wait's passes until a key comes: returns the key and the numbers
  // of the passes that waited.
  std::string poll_until_key(std::vector<int>& passes_that_waited) {
    for (int pass = 0;; ++pass) {
      const std::size_t waits_before = host.waits.size();
      runtime.checkpoint();
      std::string key = runtime.read_key_string();
      if (host.waits.size() != waits_before) passes_that_waited.push_back(pass);
      if (!key.empty()) return key;
    }
  }
};

TEST(Waits, APollParksOnlyAfterSpinPollsEmptyPollsInARow) {
  Rig rig;
  for (int poll = 0; poll < SPIN_POLLS; ++poll) EXPECT_EQ(rig.runtime.read_key_string(), "");
  EXPECT_TRUE(rig.host.waits.empty());
  rig.host.on_wait = nullptr;
  EXPECT_EQ(rig.runtime.read_key_string(), "");
  EXPECT_EQ(rig.host.waits, std::vector<std::int64_t>{Host::NO_DEADLINE});
  EXPECT_EQ(rig.runtime.read_key_string(), "");
  EXPECT_EQ(rig.host.waits.size(), 2U) << "once parked, each empty poll parks at once";
}

TEST(Waits, AKeyQueuedWhileParkedIsTakenInTheNextPass) {
  struct Case {
    const char* name;
    std::vector<KeyStroke> strokes;
    std::string key;
  };
  const std::vector<Case> cases{
      {"a letter", {KeyStroke::press('k')}, "k"},
      {"a function key", {KeyStroke::press(NamedKey::F1)}, std::string{'\0', 0x3B}},
      {"a letter and its release", {KeyStroke::press('k'), KeyStroke::release('k')}, "k"},
  };
  for (const Case& c : cases) {
    Rig rig({c.strokes});
    std::vector<int> waited;
    EXPECT_EQ(rig.poll_until_key(waited), c.key) << c.name;
    EXPECT_EQ(waited, std::vector<int>{SPIN_POLLS}) << c.name << ": one wait, right after the spin";
  }
}

TEST(Waits, KeysOnlyForTheOtherQueueWakeTheWaitButDoNotEndIt) {
  // Releases and modifiers reach only the KeyEventQueue, which no key wait
  // reads: each wakes the thread, which finds nothing and parks again.
  Rig rig({{KeyStroke::release('a')},
           {KeyStroke::press(NamedKey::LEFT_SHIFT), KeyStroke::release(NamedKey::LEFT_SHIFT)},
           {KeyStroke::press('z')}});
  std::vector<int> waited;
  EXPECT_EQ(rig.poll_until_key(waited), "z");
  EXPECT_EQ(waited, (std::vector<int>{SPIN_POLLS, SPIN_POLLS + 1, SPIN_POLLS + 2}));
}

TEST(Waits, APollNeverParksWhileAKeyOrAnEventIsPending) {
  Rig rig;
  Runtime& runtime = rig.runtime;
  for (const char c : std::string("abcdefghijklmno")) runtime.deliver_key(KeyStroke::press(c));
  for (int poll = 0; poll < 15; ++poll) EXPECT_EQ(runtime.read_key_string().size(), 1U);
  // A code found in the KeyEventQueue is input found as well: the count of
  // empty polls starts afresh.
  for (int poll = 0; poll < SPIN_POLLS; ++poll) runtime.read_key_string();
  EXPECT_NE(runtime.read_key_event(), 0);
  for (int poll = 0; poll < SPIN_POLLS; ++poll) runtime.read_key_string();
  // Pause raised the event flag: the next checkpoint must see it first.
  runtime.deliver_key(KeyStroke::press(NamedKey::PAUSE));
  for (int poll = 0; poll < 2 * SPIN_POLLS; ++poll) runtime.read_key_string();
  EXPECT_TRUE(rig.host.waits.empty());
}

// Every key delivered and every raise of the event flag wake the program
// thread, and the wake comes after the key is queued.
TEST(Waits, EveryKeyAndEventWakesTheProgramThreadOnceItIsQueued) {
  struct Case {
    const char* name;
    std::function<void(Runtime&)> act;
    std::size_t key_events;  // queued when the wake comes
    std::size_t typed_keys;
  };
  const std::vector<Case> cases{
      {"a letter's press", [](Runtime& r) { r.deliver_key(KeyStroke::press('a')); }, 1, 1},
      {"a letter's release", [](Runtime& r) { r.deliver_key(KeyStroke::release('a')); }, 1, 0},
      {"a modifier", [](Runtime& r) { r.deliver_key(KeyStroke::press(NamedKey::LEFT_SHIFT)); }, 1, 0},
      {"Pause", [](Runtime& r) { r.deliver_key(KeyStroke::press(NamedKey::PAUSE)); }, 0, 0},
      {"Ctrl+Break", [](Runtime& r) { r.deliver_key(KeyStroke::press(NamedKey::PAUSE).with_ctrl()); }, 0, 0},
      {"the window closed", [](Runtime& r) { r.request_stop(); }, 0, 0},
      {"a failure", [](Runtime& r) { r.raise_illegal_function_call(7); }, 0, 0},
  };
  for (const Case& c : cases) {
    Rig rig;
    std::vector<std::size_t> queued_at_wake;
    rig.host.on_wake = [&] {
      queued_at_wake.push_back(rig.runtime.key_events().size());
      queued_at_wake.push_back(rig.runtime.type_ahead().size());
    };
    c.act(rig.runtime);
    ASSERT_GE(rig.host.wakes, 1) << c.name;
    EXPECT_EQ(queued_at_wake.at(0), c.key_events) << c.name;
    EXPECT_EQ(queued_at_wake.at(1), c.typed_keys) << c.name;
  }
}

TEST(Waits, TheEndOfAPauseWakesTheProgramThread) {
  Rig rig;
  rig.runtime.deliver_key(KeyStroke::press(NamedKey::PAUSE));
  const int wakes = rig.host.wakes;
  rig.runtime.deliver_key(KeyStroke::press('x'));
  EXPECT_FALSE(rig.runtime.paused());
  EXPECT_GT(rig.host.wakes, wakes);
}

// A case of keys that arrive while the program thread waits: one burst a wait.
struct Arrivals {
  const char* name;
  std::vector<std::vector<KeyStroke>> at_each_wait;
};

// The pause hold waits the same way, and the press that ends the pause ends
// the wait.
TEST(Waits, ThePauseHoldWakesAtThePressThatEndsIt) {
  const std::vector<Arrivals> cases{
      {"a letter", {{KeyStroke::press('x')}}},
      {"a modifier", {{KeyStroke::press(NamedKey::LEFT_SHIFT)}}},
      {"Pause again, then a letter",
       {{KeyStroke::press(NamedKey::PAUSE)}, {KeyStroke::release(NamedKey::PAUSE)}, {KeyStroke::press('x')}}},
  };
  for (const Arrivals& c : cases) {
    Rig rig(c.at_each_wait);
    rig.runtime.deliver_key(KeyStroke::press(NamedKey::PAUSE));
    rig.runtime.checkpoint();
    EXPECT_FALSE(rig.runtime.paused()) << c.name;
    EXPECT_EQ(rig.host.waits.size(), c.at_each_wait.size()) << c.name << ": one wait for each arrival";
    EXPECT_TRUE(rig.host.sleeps.empty()) << c.name << ": the hold does not sleep";
    EXPECT_EQ(rig.runtime.type_ahead().size(), 0U) << c.name << ": the press that ends it is swallowed";
  }
}

TEST(Waits, SleepUntilKeyWakesOnAnyPress) {
  const std::vector<Arrivals> cases{
      {"a letter", {{KeyStroke::press('a')}}},
      {"a modifier", {{KeyStroke::press(NamedKey::RIGHT_CTRL)}}},
      {"a function key", {{KeyStroke::press(NamedKey::F12)}}},
      {"a release, then a press", {{KeyStroke::release('a')}, {KeyStroke::press('b')}}},
      // The Pause press ends the sleep once the press that ends the pause
      // lets the program go on.
      {"Pause, then the press that ends it", {{KeyStroke::press(NamedKey::PAUSE)}, {KeyStroke::press('x')}}},
  };
  for (const Arrivals& c : cases) {
    Rig rig(c.at_each_wait);
    rig.runtime.sleep_until_key();
    EXPECT_EQ(rig.host.waits.size(), c.at_each_wait.size()) << c.name;
    EXPECT_TRUE(rig.host.sleeps.empty()) << c.name;
  }
}

}  // namespace
}  // namespace rt
