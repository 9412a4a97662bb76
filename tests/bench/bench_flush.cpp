// The command editor's flush of a full KeyEventQueue (8,191 codes and a full
// TypeAheadBuffer, as after a screen on which keys piled up), on the window
// host's real yield, against the same flush on a host whose yield is a
// zero-length sleep (how the window host yielded before its waits parked).
#include <benchmark/benchmark.h>
#include <time.h>

#include "game/command_editor.h"
#include "runtime/key_queues.h"
#include "runtime/keyboard.h"
#include "runtime/runtime.h"
#include "runtime/window/threaded_host.h"

namespace {

// The window host with only its yield replaced.
class ZeroSleepYieldHost final : public rt::Host {
 public:
  std::int64_t milliseconds_since_start() override { return inner_.milliseconds_since_start(); }
  std::int64_t time_of_day_at_start_ms() override { return inner_.time_of_day_at_start_ms(); }
  void sleep_milliseconds(int milliseconds) override { inner_.sleep_milliseconds(milliseconds); }
  void yield() override {
    timespec zero{};
    nanosleep(&zero, nullptr);
  }
  void wait_for_input(std::int64_t until_ms) override { inner_.wait_for_input(until_ms); }
  void wake_program_thread() override { inner_.wake_program_thread(); }
  void show_frame(const rt::Frame& frame) override { inner_.show_frame(frame); }
  bool ask_continue_after_failure(const rt::Failure& failure) override {
    return inner_.ask_continue_after_failure(failure);
  }
  void show_critical_failure(const rt::Failure& failure) override { inner_.show_critical_failure(failure); }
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

template <typename H>
void BM_FlushOfAFullKeyEventQueue(benchmark::State& state) {
  H host;
  rt::Runtime runtime(host);
  for (auto _ : state) {
    state.PauseTiming();
    fill_the_queues(runtime);
    state.ResumeTiming();
    game::flush_key_queues();
  }
  state.counters["codes"] = static_cast<double>(rt::KeyEventQueue::CAPACITY);
}
BENCHMARK(BM_FlushOfAFullKeyEventQueue<rt::window::ThreadedHost>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlushOfAFullKeyEventQueue<ZeroSleepYieldHost>)->Unit(benchmark::kMillisecond);

}  // namespace
