#pragma once

#include <string>

namespace game {

// Where the countdown's first character goes, on the turn screen's empty row 2.
inline constexpr int COUNTDOWN_ROW = 2;
inline constexpr int COUNTDOWN_COLUMN = 32;

inline constexpr float TIME_LIMIT_MINUTES = 10;
inline constexpr float TIME_LIMIT_SECONDS = 0;
inline constexpr int SECONDS_PER_MINUTE = 60;
// Passed on every reading of the time-of-day clock: whole milliseconds.
inline constexpr double CLOCK_ACCURACY = 0.001;

// Reads one command at the prompt the caller has just printed, echoing it
// and showing the countdown in every frame, and returns it once Enter is
// taken. Ends the game instead when the time runs out.
std::string read_command_with_timer();

// Empties both key queues in unpaced passes, so that nothing typed before the
// prompt reaches the command. Never waits for a key.
void flush_key_queues();

// The countdown's text for `time_left` seconds (a clock difference, in
// extended precision): the whole minutes, truncated toward zero, and the
// seconds beyond them, each stored as a single float and filled into
// " ###:##.###". Past local midnight the minutes grow behind a '%'.
std::string countdown_text(long double time_left);

}  // namespace game
