#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/sim/sim_host.h"
#include "tests/support/golden_texts.h"
#include "tests/support/screen_reader.h"

// Whole games on the simulation host, and what they left on the screen.
namespace game_test {

using rt::sim::Script;

// The key that dismisses the intro in these scripts.
inline constexpr unsigned char INTRO_KEY = ' ';
inline constexpr int LAST_ROW = 30;
using golden::END_PROMPT;
// The first row below the three-row compass that holds the description.
inline constexpr int DESCRIPTION_ROW = 20;

// The commands that walk from the start to `location`, one step each.
std::vector<std::string> route_to(int location);

// A script that dismisses the intro and enters each command with Enter, one
// burst each.
Script game_script(const std::vector<std::string>& commands);
void enter(Script& script, std::string_view command);

struct FrameSeen {
  std::int64_t at_ms = 0;
  rt::testing::ScreenText screen;
};

struct Played {
  rt::sim::RunResult result;
  rt::testing::ScreenText screen;  // page 0 as the run left it
  std::vector<FrameSeen> frames;   // filled when asked for

  // The outcome and the screen, for failure messages.
  std::string describe() const;
  bool exited_normally() const;
  bool waiting() const;
};

struct PlayOptions {
  rt::sim::Options sim;
  bool record_frames = false;
};

Played play(Script script, const PlayOptions& options = {});

// The countdown of a turn screen's frame (columns 32 to 42 of row 2), or ""
// when the screen is not a turn screen with a countdown.
std::string countdown_of(const rt::testing::ScreenText& screen);

// The frames from `from_ms` on that show a countdown.
std::vector<const FrameSeen*> countdown_frames(const Played& played, std::int64_t from_ms);

}  // namespace game_test
