#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "runtime/host.h"

namespace rt::testing {

// A host for tests that drive the run-time's members themselves, with no
// program and no script: a clock that moves only when the program sleeps or
// the test says so, and a record of what the run-time asked of it.
class FakeHost final : public Host {
 public:
  std::int64_t now_ms = 0;
  std::vector<int> sleeps;          // every sleep, in order
  std::vector<std::int64_t> waits;  // the deadline of every wait_for_input
  int wakes = 0;
  // Every call but the wakes, which any thread may make.
  int calls = 0;
  // What a wait does; by default it returns at once, which the contract
  // allows. A test that lets the run-time park gives it something to do.
  std::function<void()> on_wait;
  // Run at every sleep, yield and wake: where a test plays the window thread.
  std::function<void()> on_sleep;
  std::function<void()> on_yield;
  std::function<void()> on_wake;

  std::int64_t milliseconds_since_start() override { return count(now_ms); }
  std::int64_t time_of_day_at_start_ms() override { return count(std::int64_t{0}); }
  void sleep_milliseconds(int milliseconds) override {
    count(0);
    sleeps.push_back(milliseconds);
    now_ms += milliseconds;
    if (on_sleep) on_sleep();
  }
  void yield() override {
    count(0);
    if (on_yield) on_yield();
  }
  void wait_for_input(std::int64_t until_ms) override {
    count(0);
    waits.push_back(until_ms);
    if (on_wait) on_wait();
  }
  void wake_program_thread() override {
    ++wakes;
    if (on_wake) on_wake();
  }
  void show_frame(const Frame&) override { count(0); }
  bool ask_continue_after_failure(const Failure&) override { return count(true); }
  void show_critical_failure(const Failure&) override { count(0); }
  // No test on this host runs a program, so nothing may end one.
  [[noreturn]] void park_program_thread() override { std::abort(); }

 private:
  template <typename T>
  T count(T result) {
    ++calls;
    return result;
  }
};

}  // namespace rt::testing
