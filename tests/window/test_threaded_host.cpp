// The window host's wait for input with real threads: a wake from another
// thread ends it, a wake that came first is not lost, a deadline ends it, and
// a key wait on the real run-time takes a key delivered while it is parked.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "runtime/runtime.h"
#include "runtime/window/threaded_host.h"

namespace rt::window {
namespace {

using namespace std::chrono_literals;

// Long enough for the other thread to be parked by then on any machine this
// runs on; nothing below fails if it is not, it only tests less.
constexpr auto PARKED_BY_THEN = 50ms;

TEST(ThreadedHostWait, AWakeFromAnotherThreadEndsIt) {
  ThreadedHost host;
  std::atomic<bool> returned{false};
  std::thread program([&] {
    host.wait_for_input(Host::NO_DEADLINE);
    returned.store(true);
  });
  std::this_thread::sleep_for(PARKED_BY_THEN);
  host.wake_program_thread();
  program.join();
  EXPECT_TRUE(returned.load());
}

TEST(ThreadedHostWait, AWakeBeforeTheWaitEndsItAtOnceAndOnlyOnce) {
  ThreadedHost host;
  host.wake_program_thread();
  host.wake_program_thread();
  host.wait_for_input(Host::NO_DEADLINE);  // would never return if the wakes were lost
  // Both wakes were for the wait that has ended: the next one lasts until
  // its deadline.
  const std::int64_t deadline = host.milliseconds_since_start() + 30;
  host.wait_for_input(deadline);
  EXPECT_GE(host.milliseconds_since_start(), deadline);
}

TEST(ThreadedHostWait, ADeadlineEndsItWithoutAWake) {
  ThreadedHost host;
  for (const int wait_ms : {1, 20}) {
    const std::int64_t deadline = host.milliseconds_since_start() + wait_ms;
    host.wait_for_input(deadline);
    EXPECT_GE(host.milliseconds_since_start(), deadline) << wait_ms << " ms";
  }
  host.wait_for_input(host.milliseconds_since_start() - 5);  // a deadline passed already: returns
}

// The window thread's side against a key wait parked on the real run-time.
TEST(ThreadedHostWait, AKeyWaitParkedOnTheRunTimeTakesAKeyDeliveredMeanwhile) {
  ThreadedHost host;
  Runtime runtime(host);
  for (const char letter : std::string("abc")) {
    std::string key;
    std::thread program([&] {
      do {
        runtime.checkpoint();
        key = runtime.read_key_string();
      } while (key.empty());
    });
    std::this_thread::sleep_for(PARKED_BY_THEN);
    runtime.deliver_key(KeyStroke::press(static_cast<unsigned char>(letter)));
    program.join();
    EXPECT_EQ(key, std::string(1, letter));
  }
}

TEST(ThreadedHostWait, SleepUntilKeyParkedOnTheRunTimeWakesAtAPress) {
  ThreadedHost host;
  Runtime runtime(host);
  std::atomic<bool> returned{false};
  std::thread program([&] {
    runtime.sleep_until_key();
    returned.store(true);
  });
  std::this_thread::sleep_for(PARKED_BY_THEN);
  runtime.deliver_key(KeyStroke::release('a'));  // not a press: it goes on sleeping
  std::this_thread::sleep_for(PARKED_BY_THEN);
  const bool returned_at_the_release = returned.load();
  // Presses before the call do not count: should the program thread have
  // started late, a later press ends it.
  while (!returned.load()) {
    runtime.deliver_key(KeyStroke::press(NamedKey::LEFT_SHIFT));
    std::this_thread::sleep_for(PARKED_BY_THEN);
  }
  program.join();
  EXPECT_FALSE(returned_at_the_release);
}

TEST(ThreadedHostWait, ThePauseHoldParkedOnTheRunTimeEndsAtThePressThatEndsIt) {
  ThreadedHost host;
  Runtime runtime(host);
  runtime.deliver_key(KeyStroke::press(NamedKey::PAUSE));
  std::thread program([&] { runtime.checkpoint(); });
  std::this_thread::sleep_for(PARKED_BY_THEN);
  runtime.deliver_key(KeyStroke::press('x'));
  program.join();
  EXPECT_FALSE(runtime.paused());
}

}  // namespace
}  // namespace rt::window
