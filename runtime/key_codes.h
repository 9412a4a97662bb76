#pragma once

// The codes a program reads from the KeyEventQueue (api.h's read_key_event):
// the one home of these numbers, for the run-time's key translation and for
// programs alike.

namespace rt {

// Key codes of the KeyEventQueue. A press adds its code, a release the
// negated code. Characters are their byte values (1 to 255).
inline constexpr int KEY_CODE_NONE = 0;  // what a read of the empty queue gives
inline constexpr int KEY_CODE_BACKSPACE = 8;
inline constexpr int KEY_CODE_TAB = 9;
inline constexpr int KEY_CODE_ENTER = 13;
inline constexpr int KEY_CODE_ESCAPE = 27;
// An extended key's code is its scan code times 256; the TypeAheadBuffer holds
// it as a zero byte followed by the scan code.
inline constexpr int KEY_CODE_F1 = 0x3B00;  // F1 to F10 follow on: 0x3B00 ... 0x4400
inline constexpr int KEY_CODE_F11 = 0x8500;
inline constexpr int KEY_CODE_F12 = 0x8600;
inline constexpr int KEY_CODE_HOME = 0x4700;
inline constexpr int KEY_CODE_UP = 0x4800;
inline constexpr int KEY_CODE_PAGE_UP = 0x4900;
inline constexpr int KEY_CODE_LEFT = 0x4B00;
inline constexpr int KEY_CODE_RIGHT = 0x4D00;
inline constexpr int KEY_CODE_END = 0x4F00;
inline constexpr int KEY_CODE_DOWN = 0x5000;
inline constexpr int KEY_CODE_PAGE_DOWN = 0x5100;
inline constexpr int KEY_CODE_INSERT = 0x5200;
inline constexpr int KEY_CODE_DELETE = 0x5300;
// Keys that yield no character: they reach the KeyEventQueue only.
inline constexpr int KEY_CODE_NUM_LOCK = 100300;
inline constexpr int KEY_CODE_CAPS_LOCK = 100301;
inline constexpr int KEY_CODE_SCROLL_LOCK = 100302;
inline constexpr int KEY_CODE_RIGHT_SHIFT = 100303;
inline constexpr int KEY_CODE_LEFT_SHIFT = 100304;
inline constexpr int KEY_CODE_RIGHT_CTRL = 100305;
inline constexpr int KEY_CODE_LEFT_CTRL = 100306;
inline constexpr int KEY_CODE_RIGHT_ALT = 100307;
inline constexpr int KEY_CODE_LEFT_ALT = 100308;
// Pause never adds a press code (it is acted on before the queues), but its
// release is queued like any other key's.
inline constexpr int KEY_CODE_PAUSE = 100309;
// Keys that type nothing and that the program has no use for. They still
// count as key presses (a press wakes sleep_until_key); the editor ignores
// their codes.
inline constexpr int KEY_CODE_LEFT_SUPER = 100310;
inline constexpr int KEY_CODE_RIGHT_SUPER = 100311;
inline constexpr int KEY_CODE_MENU = 100312;
inline constexpr int KEY_CODE_PRINT_SCREEN = 100313;
inline constexpr int KEY_CODE_KEYPAD_CENTRE = 100314;  // keypad 5 with Num Lock off
inline constexpr int KEY_CODE_OTHER = 100315;          // any key not named here

}  // namespace rt
