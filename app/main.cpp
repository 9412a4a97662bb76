// Lanternprowlers: the game in its window.
#include "game/turn_loop.h"
#include "runtime/window/window_host.h"

int main() { return rt::window::run_in_window(game::run_game); }
