// Key strokes from X key events.
#include "runtime/window/x_keys.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <optional>

#include "runtime/key_codes.h"

namespace rt::window {
namespace {

// The bytes these keys type, which are their key codes as well.
constexpr auto ENTER = static_cast<unsigned char>(KEY_CODE_ENTER);
constexpr auto BACKSPACE = static_cast<unsigned char>(KEY_CODE_BACKSPACE);
constexpr auto TAB = static_cast<unsigned char>(KEY_CODE_TAB);
constexpr auto ESCAPE = static_cast<unsigned char>(KEY_CODE_ESCAPE);
// XLookupString gives one Latin-1 byte for a key that types a character; a
// little room tells a longer (rebound) text from it.
constexpr int TEXT_ROOM = 8;

struct Named {
  KeySym keysym;
  NamedKey key;
};

// The keypad's keys with Num Lock off are the same keys as their namesakes.
// AltGr, and Alt with Shift (Meta on common layouts), are Alt keys here.
constexpr std::array NAMED_KEYS{
    Named{XK_F1, NamedKey::F1},
    Named{XK_F2, NamedKey::F2},
    Named{XK_F3, NamedKey::F3},
    Named{XK_F4, NamedKey::F4},
    Named{XK_F5, NamedKey::F5},
    Named{XK_F6, NamedKey::F6},
    Named{XK_F7, NamedKey::F7},
    Named{XK_F8, NamedKey::F8},
    Named{XK_F9, NamedKey::F9},
    Named{XK_F10, NamedKey::F10},
    Named{XK_F11, NamedKey::F11},
    Named{XK_F12, NamedKey::F12},
    Named{XK_Up, NamedKey::UP},
    Named{XK_KP_Up, NamedKey::UP},
    Named{XK_Down, NamedKey::DOWN},
    Named{XK_KP_Down, NamedKey::DOWN},
    Named{XK_Left, NamedKey::LEFT},
    Named{XK_KP_Left, NamedKey::LEFT},
    Named{XK_Right, NamedKey::RIGHT},
    Named{XK_KP_Right, NamedKey::RIGHT},
    Named{XK_Prior, NamedKey::PAGE_UP},
    Named{XK_KP_Prior, NamedKey::PAGE_UP},
    Named{XK_Next, NamedKey::PAGE_DOWN},
    Named{XK_KP_Next, NamedKey::PAGE_DOWN},
    Named{XK_Home, NamedKey::HOME},
    Named{XK_KP_Home, NamedKey::HOME},
    Named{XK_End, NamedKey::END},
    Named{XK_KP_End, NamedKey::END},
    Named{XK_Insert, NamedKey::INSERT},
    Named{XK_KP_Insert, NamedKey::INSERT},
    Named{XK_Delete, NamedKey::DELETE},
    Named{XK_KP_Delete, NamedKey::DELETE},
    Named{XK_KP_Begin, NamedKey::KEYPAD_CENTRE},
    Named{XK_Begin, NamedKey::KEYPAD_CENTRE},
    Named{XK_Shift_L, NamedKey::LEFT_SHIFT},
    Named{XK_Shift_R, NamedKey::RIGHT_SHIFT},
    Named{XK_Control_L, NamedKey::LEFT_CTRL},
    Named{XK_Control_R, NamedKey::RIGHT_CTRL},
    Named{XK_Alt_L, NamedKey::LEFT_ALT},
    Named{XK_Meta_L, NamedKey::LEFT_ALT},
    Named{XK_Alt_R, NamedKey::RIGHT_ALT},
    Named{XK_Meta_R, NamedKey::RIGHT_ALT},
    Named{XK_ISO_Level3_Shift, NamedKey::RIGHT_ALT},
    Named{XK_Mode_switch, NamedKey::RIGHT_ALT},
    Named{XK_Caps_Lock, NamedKey::CAPS_LOCK},
    Named{XK_Shift_Lock, NamedKey::CAPS_LOCK},
    Named{XK_Num_Lock, NamedKey::NUM_LOCK},
    Named{XK_Scroll_Lock, NamedKey::SCROLL_LOCK},
    Named{XK_Pause, NamedKey::PAUSE},
    Named{XK_Super_L, NamedKey::LEFT_SUPER},
    Named{XK_Super_R, NamedKey::RIGHT_SUPER},
    Named{XK_Menu, NamedKey::MENU},
    Named{XK_Print, NamedKey::PRINT_SCREEN},
    Named{XK_Sys_Req, NamedKey::PRINT_SCREEN},
};

struct Typed {
  KeySym keysym;
  unsigned char character;
};

// Keys known by their keysym that type a character whatever the modifiers.
constexpr std::array TYPED_KEYS{
    Typed{XK_Return, ENTER}, Typed{XK_KP_Enter, ENTER},   Typed{XK_BackSpace, BACKSPACE}, Typed{XK_Tab, TAB},
    Typed{XK_KP_Tab, TAB},   Typed{XK_ISO_Left_Tab, TAB}, Typed{XK_Escape, ESCAPE},
};

template <typename Entry, std::size_t N>
std::optional<Entry> find_keysym(const std::array<Entry, N>& table, KeySym keysym) {
  for (const Entry& entry : table) {
    if (entry.keysym == keysym) return entry;
  }
  return std::nullopt;
}

KeyStroke with_state(KeyStroke stroke, unsigned int state) {
  stroke.shift = (state & ShiftMask) != 0;
  stroke.ctrl = (state & ControlMask) != 0;
  stroke.alt = (state & Mod1Mask) != 0;
  return stroke;
}

}  // namespace

KeyStroke stroke_from_x_key(unsigned long keysym, std::string_view text, unsigned int state, bool pressed) {
  KeyStroke stroke;
  if (keysym == XK_Break) {
    // Keymaps that give Ctrl+Pause a keysym of its own.
    stroke = pressed ? KeyStroke::press(NamedKey::PAUSE) : KeyStroke::release(NamedKey::PAUSE);
    state |= ControlMask;
  } else if (const std::optional<Named> named = find_keysym(NAMED_KEYS, keysym)) {
    stroke = pressed ? KeyStroke::press(named->key) : KeyStroke::release(named->key);
  } else if (const std::optional<Typed> typed = find_keysym(TYPED_KEYS, keysym)) {
    stroke = pressed ? KeyStroke::press(typed->character) : KeyStroke::release(typed->character);
  } else if (text.size() == 1 && text[0] != '\0') {
    const auto c = static_cast<unsigned char>(text[0]);
    stroke = pressed ? KeyStroke::press(c) : KeyStroke::release(c);
  } else {
    stroke = pressed ? KeyStroke::press(NamedKey::OTHER) : KeyStroke::release(NamedKey::OTHER);
  }
  return with_state(stroke, state);
}

KeyStroke stroke_from_x_event(XEvent& event) {
  XKeyEvent key = event.xkey;
  const unsigned int state = key.state;
  // Without Control the lookup gives the character the key types, with Shift
  // and Caps Lock applied, and the keysym of the key's own level (Pause for
  // Ctrl+Pause, F1 for Ctrl+Alt+F1).
  key.state &= ~static_cast<unsigned int>(ControlMask);
  std::array<char, TEXT_ROOM> text{};
  KeySym keysym = NoSymbol;
  const int length = XLookupString(&key, text.data(), static_cast<int>(text.size()), &keysym, nullptr);
  return stroke_from_x_key(keysym,
                           std::string_view(text.data(), static_cast<std::size_t>(std::max(length, 0))),
                           state, event.type == KeyPress);
}

}  // namespace rt::window
