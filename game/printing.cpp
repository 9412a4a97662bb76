#include "game/printing.h"

#include "runtime/api.h"

namespace game {

// Every text goes through the line-fit check first, so that text that would
// run past the last column starts on a row of its own.
void print_text(const std::string& text) {
  rt::break_line_if_no_room(text);
  rt::print_string(text, false);
}

void print_line(const std::string& text) {
  print_text(text);
  print_empty_line();
}

void print_empty_line() { rt::print_string("", true); }

}  // namespace game
