// Leaving a screen on which keys piled up (8,191 codes in the KeyEventQueue
// and a full TypeAheadBuffer): the command editor's flush alone, and the
// whole way from the key that leaves the screen to the first frame with the
// countdown handed to the window, with a real housekeeping thread, on the
// window host.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "game/command_editor.h"
#include "game/game_state.h"
#include "game/turn_loop.h"
#include "game/world.h"
#include "runtime/api.h"
#include "runtime/key_queues.h"
#include "runtime/keyboard.h"
#include "runtime/runtime.h"
#include "runtime/window/threaded_host.h"

namespace {

using Clock = std::chrono::steady_clock;
// Longer than a frame and its catch-up allowance; each leaving adds a
// different part of a housekeeping period to it, so that the passes fall
// anywhere in the way measured.
constexpr int ON_THE_SCREEN_MS = 57;
constexpr int SPREAD_STEP_MS = 7;

// The window host, which notes when the first frame of a prompt is handed
// over and then presses Enter, so that the prompt ends.
class BenchHost final : public rt::Host {
 public:
  rt::Runtime* runtime = nullptr;
  std::atomic<bool> handed_over{false};
  Clock::time_point handed_over_at;

  std::int64_t milliseconds_since_start() override { return inner_.milliseconds_since_start(); }
  std::int64_t time_of_day_at_start_ms() override { return inner_.time_of_day_at_start_ms(); }
  void sleep_milliseconds(int milliseconds) override { inner_.sleep_milliseconds(milliseconds); }
  void yield() override { inner_.yield(); }
  void wait_for_input(std::int64_t until_ms) override { inner_.wait_for_input(until_ms); }
  void wake_program_thread() override { inner_.wake_program_thread(); }
  void show_frame(const rt::Frame&) override {
    if (runtime == nullptr || runtime->presentation() != rt::Presentation::SWITCH_REQUESTED) return;
    handed_over_at = Clock::now();
    handed_over.store(true, std::memory_order_release);
    runtime->deliver_key(rt::KeyStroke::press('\r'));
  }
  bool ask_continue_after_failure(const rt::Failure&) override { return true; }
  void show_critical_failure(const rt::Failure&) override {}
  [[noreturn]] void park_program_thread() override { inner_.park_program_thread(); }

 private:
  rt::window::ThreadedHost inner_;
};

void fill_the_queues(rt::Runtime& runtime) {
  for (int k = 0; k < static_cast<int>(rt::TypeAheadBuffer::CAPACITY); ++k) {
    runtime.deliver_key(rt::KeyStroke::press('a'));
  }
  while (runtime.key_events().size() < rt::KeyEventQueue::CAPACITY) {
    runtime.deliver_key(rt::KeyStroke::release('a'));
  }
}

void BM_FlushOfAFullKeyEventQueue(benchmark::State& state) {
  BenchHost host;
  rt::Runtime runtime(host);
  for (auto _ : state) {
    state.PauseTiming();
    fill_the_queues(runtime);
    state.ResumeTiming();
    game::flush_key_queues();
  }
}
BENCHMARK(BM_FlushOfAFullKeyEventQueue)->Unit(benchmark::kMillisecond);

// The housekeeping thread of the window host: a pass every period.
class Housekeeping {
 public:
  explicit Housekeeping(rt::Runtime& runtime)
      : thread_([this, &runtime] {
          auto next = Clock::now();
          while (!stop_.load(std::memory_order_acquire)) {
            next += std::chrono::milliseconds(rt::HOUSEKEEPING_PERIOD_MS);
            std::this_thread::sleep_until(next);
            runtime.housekeeping_tick();
          }
        }) {}
  ~Housekeeping() {
    stop_.store(true, std::memory_order_release);
    thread_.join();
  }
  Housekeeping(const Housekeeping&) = delete;
  Housekeeping& operator=(const Housekeeping&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// From the key that leaves an information screen (already queued, as it is
// taken in the first pass after it comes) to the first frame of the next
// prompt, which shows the countdown: the key wait, the turn screen, the
// flush and the editor's first frame with its handover. The window's own
// drawing of that frame is not in it.
void BM_LeavingAScreenToTheFirstCountdown(benchmark::State& state) {
  BenchHost host;
  rt::Runtime runtime(host);
  rt::set_screen_mode(rt::SCREEN_MODE_640X480_16);
  game::game_state.location = 1;
  game::game_state.deadline_seconds = 1e9;  // no time-up
  host.runtime = &runtime;
  Housekeeping housekeeping(runtime);
  for (auto _ : state) {
    fill_the_queues(runtime);
    host.handed_over.store(false);
    // A while on the screen: the prompt's pacing starts a new grid, as it
    // does after any wait for a key.
    static int leavings = 0;
    const int spread_ms = (++leavings * SPREAD_STEP_MS) % rt::HOUSEKEEPING_PERIOD_MS;
    std::this_thread::sleep_for(std::chrono::milliseconds(ON_THE_SCREEN_MS + spread_ms));
    const Clock::time_point start = Clock::now();
    game::wait_for_key();
    game::draw_turn_screen();
    game::describe_location();
    rt::print_string("> ", false);
    game::read_command_with_timer();
    state.SetIterationTime(std::chrono::duration<double>(host.handed_over_at - start).count());
    while (rt::read_key_event() != 0) {
    }
    while (runtime.type_ahead().size() != 0) rt::read_key_string();
  }
}
// One leaving a repetition, so that the spread shows: the handover waits
// for the housekeeping pass, which may come at once or a period later.
double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }
double slowest(const std::vector<double>& times) { return *std::max_element(times.begin(), times.end()); }
BENCHMARK(BM_LeavingAScreenToTheFirstCountdown)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(40)
    ->ComputeStatistics("min", fastest)
    ->ComputeStatistics("max", slowest)
    ->ReportAggregatesOnly();

}  // namespace
