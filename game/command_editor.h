#pragma once

#include <string>

namespace game {

// The editor paces its frames to this rate; it takes one key code a frame.
inline constexpr double INPUT_FRAMES_PER_SECOND = 30;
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

// Empties both key queues of everything that came before the prompt.
void flush_key_queues();

// The typed text after one key code: Backspace takes the last character off,
// a letter or a space is added (a letter as a capital), anything else changes
// nothing.
std::string apply_key_code(const std::string& typed_text, float key_code);

// The countdown at COUNTDOWN_ROW, COUNTDOWN_COLUMN.
void draw_time_left(float minutes_left, float seconds_left);

// The ending when the ten minutes are over.
[[noreturn]] void show_time_up_ending();

}  // namespace game
