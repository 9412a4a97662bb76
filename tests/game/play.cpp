/*
 * Runs whole games from scripted keys on the simulation host and reads back what they showed. A
 * list of commands becomes a script that first dismisses the intro; the run then yields its
 * outcome, the final screen and, on request, the frames with their times. The countdown helpers
 * work on those recorded frames, so they find nothing unless recording was asked for.
 */
#include "tests/game/play.h"

#include <array>
#include <sstream>

#include "game/command_editor.h"
#include "game/turn_loop.h"
#include "runtime/runtime.h"

namespace game_test {
namespace {

// From the start to the hobo: every location once, in number order.
constexpr std::array<const char*, 8> ROUTE_HOME{"W", "S", "S", "E", "E", "E", "N", "W"};

constexpr int TITLE_ROW = 6;

const char* outcome_name(rt::sim::Outcome outcome) {
  switch (outcome) {
    case rt::sim::Outcome::EXITED:
      return "EXITED";
    case rt::sim::Outcome::WAITING_FOR_INPUT:
      return "WAITING_FOR_INPUT";
    case rt::sim::Outcome::TIME_LIMIT:
      return "TIME_LIMIT";
  }
  return "?";
}

}  // namespace

// Copies the first location - 1 steps of the route: 1 gives no steps, 3 gives W, S. The location
// must be 1 to 9, as the route has eight steps.
std::vector<std::string> route_to(int location) {
  return {ROUTE_HOME.begin(), ROUTE_HOME.begin() + (location - 1)};
}

void enter(Script& script, std::string_view command) { script.type(std::string(command) + "\r"); }

Script game_script(const std::vector<std::string>& commands) {
  Script script;
  script.tap(INTRO_KEY);
  for (const std::string& command : commands) enter(script, command);
  return script;
}

std::string Played::describe() const {
  std::ostringstream out;
  out << "outcome " << outcome_name(result.outcome) << ", exit code " << result.exit_code << ", after "
      << result.elapsed_ms << " ms; screen:\n"
      << screen.to_string();
  return out.str();
}

bool Played::exited_normally() const {
  return result.outcome == rt::sim::Outcome::EXITED && result.exit_code == 0;
}

bool Played::waiting() const { return result.outcome == rt::sim::Outcome::WAITING_FOR_INPUT; }

Played play(Script script, const PlayOptions& options) {
  rt::sim::SimHost sim(std::move(script), options.sim);
  Played played;
  if (options.record_frames) {
    // Set before the run starts, since the frames are handed over while it is under way.
    sim.on_frame([&](const rt::Frame& frame) {
      played.frames.push_back({sim.now_ms(), rt::testing::read_frame(frame)});
    });
  }
  played.result = sim.run(game::run_game);
  played.screen = rt::testing::read_page(sim.runtime().screen().displayed());
  return played;
}

std::string countdown_of(const rt::testing::ScreenText& screen) {
  // A screen scrolled up by one row has its title on row 5 and does not count.
  const bool turn_screen =
      screen.trimmed_row(1).empty() && screen.row(TITLE_ROW).find("Lanternprowlers") != std::string::npos;
  const std::string row = screen.row(game::COUNTDOWN_ROW);
  if (!turn_screen || screen.trimmed_row(game::COUNTDOWN_ROW).empty()) return "";
  // Columns count from 1 but substr from 0, so column 32 is index 31; "   9:59.984" fills the 11
  // characters.
  return row.substr(static_cast<std::size_t>(game::COUNTDOWN_COLUMN - 1), 11);
}

std::vector<const FrameSeen*> countdown_frames(const Played& played, std::int64_t from_ms) {
  std::vector<const FrameSeen*> found;
  for (const FrameSeen& frame : played.frames) {
    // The pointers lead into played.frames, so played must outlive them with its frames unchanged.
    if (frame.at_ms >= from_ms && !countdown_of(frame.screen).empty()) found.push_back(&frame);
  }
  return found;
}

}  // namespace game_test
