// A small program on the run-time, not the game, that meets the failures a
// program can meet, for the window tests. Its one argument picks the failure:
//   subscript  a bound check refused (error 9), then "After the failure" and
//              the end-of-program prompt if the user goes on
//   critical   a critical failure raised by the run-time
//   memory     an exception for want of memory thrown out of the program
//   unknown    an exception of no standard type thrown out of the program
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "runtime/api.h"
#include "runtime/runtime.h"
#include "runtime/window/window_host.h"

namespace {

constexpr int EXIT_USAGE = 64;
constexpr long TABLE_FIRST = 1;
constexpr long TABLE_LAST = 9;
constexpr long OUTSIDE_THE_TABLE = 10;

void show_line(const std::string& text) {
  rt::print_string(text, false);
  rt::print_string("", true);
}

void start_screen(const std::string& what) {
  rt::set_screen_mode(rt::SCREEN_MODE_640X480_16);
  rt::clear_screen();
  show_line(what);
}

void subscript_failure() {
  start_screen("Looking past the end of the table");
  // The box must name this line: the test reads it off the screen first.
  constexpr int CHECK_LINE = __LINE__ + 2;
  show_line("The check is on line " + std::to_string(CHECK_LINE));
  rt::check_array_index(OUTSIDE_THE_TABLE, TABLE_FIRST, TABLE_LAST);
  show_line("After the failure");
  rt::end_program();
}

void critical_failure() {
  start_screen("Meeting a critical failure");
  rt::Runtime::current().raise_critical_failure({0, __LINE__, "The run-time cannot go on"});
}

void out_of_memory() {
  start_screen("Running out of memory");
  throw std::bad_alloc();
}

// Not derived from std::exception.
struct Oddity {};

void unknown_exception() {
  start_screen("Throwing something odd");
  throw Oddity{};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc == 2 ? argv[1] : "";
  void (*program)() = nullptr;
  if (mode == "subscript") program = subscript_failure;
  if (mode == "critical") program = critical_failure;
  if (mode == "memory") program = out_of_memory;
  if (mode == "unknown") program = unknown_exception;
  if (program == nullptr) {
    std::fputs("usage: window_failure_program subscript|critical|memory|unknown\n", stderr);
    return EXIT_USAGE;
  }
  return rt::window::run_in_window(program);
}
