#include "runtime/keyboard.h"

namespace rt {
namespace {

constexpr unsigned char DELETE_CHARACTER = 127;
constexpr unsigned char LINE_FEED = 10;

// Extended keys: the code for the KeyEventQueue, and the scan code that the
// TypeAheadBuffer holds behind its zero byte, are one number.
struct ExtendedKey {
  int code;
  bool yields_key;  // false: lock and modifier keys, which type nothing
};

ExtendedKey named_code(NamedKey key) {
  switch (key) {
    case NamedKey::F1:
    case NamedKey::F2:
    case NamedKey::F3:
    case NamedKey::F4:
    case NamedKey::F5:
    case NamedKey::F6:
    case NamedKey::F7:
    case NamedKey::F8:
    case NamedKey::F9:
    case NamedKey::F10:
      return {KEY_CODE_F1 + 0x100 * (static_cast<int>(key) - static_cast<int>(NamedKey::F1)), true};
    case NamedKey::F11:
      return {KEY_CODE_F11, true};
    case NamedKey::F12:
      return {KEY_CODE_F12, true};
    case NamedKey::UP:
      return {KEY_CODE_UP, true};
    case NamedKey::DOWN:
      return {KEY_CODE_DOWN, true};
    case NamedKey::LEFT:
      return {KEY_CODE_LEFT, true};
    case NamedKey::RIGHT:
      return {KEY_CODE_RIGHT, true};
    case NamedKey::PAGE_UP:
      return {KEY_CODE_PAGE_UP, true};
    case NamedKey::PAGE_DOWN:
      return {KEY_CODE_PAGE_DOWN, true};
    case NamedKey::HOME:
      return {KEY_CODE_HOME, true};
    case NamedKey::END:
      return {KEY_CODE_END, true};
    case NamedKey::INSERT:
      return {KEY_CODE_INSERT, true};
    case NamedKey::DELETE:
      return {KEY_CODE_DELETE, true};
    case NamedKey::LEFT_SHIFT:
      return {KEY_CODE_LEFT_SHIFT, false};
    case NamedKey::RIGHT_SHIFT:
      return {KEY_CODE_RIGHT_SHIFT, false};
    case NamedKey::LEFT_CTRL:
      return {KEY_CODE_LEFT_CTRL, false};
    case NamedKey::RIGHT_CTRL:
      return {KEY_CODE_RIGHT_CTRL, false};
    case NamedKey::LEFT_ALT:
      return {KEY_CODE_LEFT_ALT, false};
    case NamedKey::RIGHT_ALT:
      return {KEY_CODE_RIGHT_ALT, false};
    case NamedKey::CAPS_LOCK:
      return {KEY_CODE_CAPS_LOCK, false};
    case NamedKey::NUM_LOCK:
      return {KEY_CODE_NUM_LOCK, false};
    case NamedKey::SCROLL_LOCK:
      return {KEY_CODE_SCROLL_LOCK, false};
    case NamedKey::PAUSE:
      return {KEY_CODE_PAUSE, false};
    case NamedKey::LEFT_SUPER:
      return {KEY_CODE_LEFT_SUPER, false};
    case NamedKey::RIGHT_SUPER:
      return {KEY_CODE_RIGHT_SUPER, false};
    case NamedKey::MENU:
      return {KEY_CODE_MENU, false};
    case NamedKey::PRINT_SCREEN:
      return {KEY_CODE_PRINT_SCREEN, false};
    case NamedKey::KEYPAD_CENTRE:
      return {KEY_CODE_KEYPAD_CENTRE, false};
    case NamedKey::OTHER:
      return {KEY_CODE_OTHER, false};
  }
  return {0, false};
}

KeyMeaning queued(const KeyStroke& stroke, int code, std::optional<TypeAheadKey> key) {
  if (!stroke.pressed) return {KeyMeaning::Action::QUEUE, -code, std::nullopt};
  return {KeyMeaning::Action::QUEUE, code, key};
}

KeyMeaning translate_named(const KeyStroke& stroke) {
  const ExtendedKey extended = named_code(stroke.key);
  if (stroke.key == NamedKey::PAUSE && stroke.pressed) {
    return {stroke.ctrl ? KeyMeaning::Action::BREAK : KeyMeaning::Action::PAUSE, 0, std::nullopt};
  }
  std::optional<TypeAheadKey> key;
  if (extended.yields_key) key = TypeAheadKey{true, static_cast<std::uint8_t>(extended.code >> 8)};
  return queued(stroke, extended.code, key);
}

KeyMeaning translate_character(const KeyStroke& stroke) {
  unsigned char c = stroke.character;
  // The window system hands the main Delete key over as a character; it is an
  // extended key here, like the keypad's.
  if (c == DELETE_CHARACTER)
    return translate_named(
        {KeyStroke::Kind::NAMED, stroke.pressed, 0, NamedKey::DELETE, stroke.shift, stroke.ctrl, stroke.alt});
  // Ctrl changes nothing: the stroke carries the character without it, so
  // Ctrl with a letter types the letter, and Ctrl with Enter, Backspace or Tab
  // is that key. A window system that turns Ctrl+Enter into a line feed still
  // gives Enter.
  const bool enter = c == KEY_CODE_ENTER || (stroke.ctrl && c == LINE_FEED);
  if (enter) {
    if (stroke.alt && stroke.pressed) return {KeyMeaning::Action::IGNORE, 0, std::nullopt};
    c = KEY_CODE_ENTER;
  }
  // A zero byte would read as "no key": it types nothing.
  if (c == 0) return {KeyMeaning::Action::IGNORE, 0, std::nullopt};
  return queued(stroke, c, TypeAheadKey{false, c});
}

}  // namespace

KeyMeaning translate_key(const KeyStroke& stroke) {
  return stroke.kind == KeyStroke::Kind::NAMED ? translate_named(stroke) : translate_character(stroke);
}

}  // namespace rt
