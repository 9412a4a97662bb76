#pragma once

#include <cstdint>
#include <optional>

#include "runtime/key_queues.h"

namespace rt {

// Key codes of the KeyEventQueue. A press adds its code, a release the
// negated code. Characters are their byte values (1 to 255).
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

// Keys that the window system names rather than delivering as a character.
enum class NamedKey : std::uint8_t {
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  UP,
  DOWN,
  LEFT,
  RIGHT,
  PAGE_UP,
  PAGE_DOWN,
  HOME,
  END,
  INSERT,
  DELETE,
  LEFT_SHIFT,
  RIGHT_SHIFT,
  LEFT_CTRL,
  RIGHT_CTRL,
  LEFT_ALT,
  RIGHT_ALT,
  CAPS_LOCK,
  NUM_LOCK,
  SCROLL_LOCK,
  PAUSE,
  LEFT_SUPER,
  RIGHT_SUPER,
  MENU,
  PRINT_SCREEN,
  KEYPAD_CENTRE,
  OTHER,  // a key that yields no character and has no name of its own here
};

// One key press or release as the window system reports it, before the
// run-time has made anything of it.
struct KeyStroke {
  enum class Kind : std::uint8_t { CHARACTER, NAMED };

  Kind kind = Kind::CHARACTER;
  bool pressed = true;  // false: a release
  // CHARACTER: the byte the key types for the keyboard layout with Shift and
  // Caps Lock applied, but not Ctrl: Ctrl+M is 'm' with `ctrl`, never the
  // control byte 13, so that it cannot be taken for Enter. Enter, Backspace,
  // Tab (Shift+Tab too) and Esc are 13, 8, 9 and 27 with or without Ctrl;
  // Delete may arrive as 127.
  unsigned char character = 0;
  NamedKey key = NamedKey::F1;  // NAMED only
  bool shift = false;
  bool ctrl = false;
  bool alt = false;

  static KeyStroke press(unsigned char c) {
    return {Kind::CHARACTER, true, c, NamedKey::F1, false, false, false};
  }
  static KeyStroke release(unsigned char c) {
    return {Kind::CHARACTER, false, c, NamedKey::F1, false, false, false};
  }
  static KeyStroke press(NamedKey k) { return {Kind::NAMED, true, 0, k, false, false, false}; }
  static KeyStroke release(NamedKey k) { return {Kind::NAMED, false, 0, k, false, false, false}; }
  KeyStroke with_shift() const {
    KeyStroke s = *this;
    s.shift = true;
    return s;
  }
  KeyStroke with_ctrl() const {
    KeyStroke s = *this;
    s.ctrl = true;
    return s;
  }
  KeyStroke with_alt() const {
    KeyStroke s = *this;
    s.alt = true;
    return s;
  }
};

// What one key stroke means to the run-time.
struct KeyMeaning {
  enum class Action : std::uint8_t {
    QUEUE,   // an ordinary key: event_code (and typeahead) go to the queues
    PAUSE,   // freeze the program until the next press of another key
    BREAK,   // Ctrl+Break: stop the program
    IGNORE,  // Alt+Enter: nothing at all
  };

  Action action = Action::QUEUE;
  int event_code = 0;                     // for the KeyEventQueue; 0: none
  std::optional<TypeAheadKey> typeahead;  // for the TypeAheadBuffer; presses only
};

// The one translation from a key stroke to queue entries. Every host, the
// window and the simulation alike, feeds its keys through it.
KeyMeaning translate_key(const KeyStroke& stroke);

}  // namespace rt
