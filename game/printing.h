#pragma once

#include <string>

// The game's three ways of printing, on the run-time's printing
// (runtime/screen.h states its rules).
namespace game {

// Text that the next output continues on the same row. It starts on a row of
// its own when it would run past the last column.
void print_text(const std::string& text);
// A text and its line end.
void print_line(const std::string& text);
// A line end alone.
void print_empty_line();

}  // namespace game
