// Real time taken by whole games on the simulation host. A test script that
// runs past the ten-minute limit must cost well under a second: the waits cost
// nothing (virtual time jumps), and the frames of the command editor are cheap.
#include <benchmark/benchmark.h>

#include "game/turn_loop.h"
#include "runtime/sim/sim_host.h"

namespace {

// The intro, then a prompt left alone until the time is up: ten minutes of
// editor frames, 18,000 of them, then the time-up ending and its key.
void BM_TenMinutesAtThePrompt(benchmark::State& state) {
  for (auto _ : state) {
    rt::sim::Script script;
    script.tap(' ').after(601'000).tap(' ');
    rt::sim::SimHost sim(script);
    const rt::sim::RunResult result = sim.run(game::run_game);
    if (result.outcome != rt::sim::Outcome::EXITED) state.SkipWithError("the game did not end");
  }
}
BENCHMARK(BM_TenMinutesAtThePrompt)->Unit(benchmark::kMillisecond);

// Ten minutes on the help screen, then the prompt that finds the time up.
void BM_TenMinutesOnTheHelpScreen(benchmark::State& state) {
  for (auto _ : state) {
    rt::sim::Script script;
    script.tap(' ').type("HELP\r").after(600'000).tap(' ').tap(' ').tap(' ');
    rt::sim::SimHost sim(script);
    const rt::sim::RunResult result = sim.run(game::run_game);
    if (result.outcome != rt::sim::Outcome::EXITED) state.SkipWithError("the game did not end");
  }
}
BENCHMARK(BM_TenMinutesOnTheHelpScreen)->Unit(benchmark::kMillisecond);

}  // namespace
