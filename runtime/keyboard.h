#pragma once

#include <cstdint>
#include <optional>

#include "runtime/key_codes.h"
#include "runtime/key_queues.h"

namespace rt {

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
