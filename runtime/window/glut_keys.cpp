// Key mapping for the freeglut back-end.
#include "runtime/window/glut_keys.h"

#include <GL/freeglut.h>
#include <X11/X.h>
#include <X11/keysym.h>

namespace rt::window {
namespace {

// Overwrites all three flags, so whatever the stroke held before is lost. The masks are GLUT's; an
// X event's state has other bits and must not be passed here.
KeyStroke with_modifiers(KeyStroke stroke, int modifiers) {
  stroke.shift = (modifiers & GLUT_ACTIVE_SHIFT) != 0;
  stroke.ctrl = (modifiers & GLUT_ACTIVE_CTRL) != 0;
  stroke.alt = (modifiers & GLUT_ACTIVE_ALT) != 0;
  return stroke;
}

KeyStroke named(NamedKey key, bool pressed) {
  return pressed ? KeyStroke::press(key) : KeyStroke::release(key);
}

std::optional<NamedKey> named_from_glut_special(int key) {
  // The offset carries over only while both enumerations list F1 to F12 in order without gaps:
  // GLUT_KEY_F3 is two past GLUT_KEY_F1, so it gives the value two past NamedKey::F1.
  if (key >= GLUT_KEY_F1 && key <= GLUT_KEY_F12) {
    return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + key - GLUT_KEY_F1);
  }
  switch (key) {
    case GLUT_KEY_LEFT:
      return NamedKey::LEFT;
    case GLUT_KEY_UP:
      return NamedKey::UP;
    case GLUT_KEY_RIGHT:
      return NamedKey::RIGHT;
    case GLUT_KEY_DOWN:
      return NamedKey::DOWN;
    case GLUT_KEY_PAGE_UP:
      return NamedKey::PAGE_UP;
    case GLUT_KEY_PAGE_DOWN:
      return NamedKey::PAGE_DOWN;
    case GLUT_KEY_HOME:
      return NamedKey::HOME;
    case GLUT_KEY_END:
      return NamedKey::END;
    case GLUT_KEY_INSERT:
      return NamedKey::INSERT;
    case GLUT_KEY_DELETE:
      return NamedKey::DELETE;
    case GLUT_KEY_NUM_LOCK:
      return NamedKey::NUM_LOCK;
    case GLUT_KEY_SHIFT_L:
      return NamedKey::LEFT_SHIFT;
    case GLUT_KEY_SHIFT_R:
      return NamedKey::RIGHT_SHIFT;
    case GLUT_KEY_CTRL_L:
      return NamedKey::LEFT_CTRL;
    case GLUT_KEY_CTRL_R:
      return NamedKey::RIGHT_CTRL;
    case GLUT_KEY_ALT_L:
      return NamedKey::LEFT_ALT;
    case GLUT_KEY_ALT_R:
      return NamedKey::RIGHT_ALT;
    default:
      return std::nullopt;
  }
}

}  // namespace

// Every character value yields a stroke, control codes included, so unlike the other two
// conversions this one has no empty result.
KeyStroke stroke_from_glut_character(unsigned char character, bool pressed, int modifiers) {
  const KeyStroke stroke = pressed ? KeyStroke::press(character) : KeyStroke::release(character);
  return with_modifiers(stroke, modifiers);
}

std::optional<KeyStroke> stroke_from_glut_special(int key, bool pressed, int modifiers) {
  const std::optional<NamedKey> known = named_from_glut_special(key);
  // A key without a name ends here, before the optional is dereferenced.
  if (!known) return std::nullopt;
  return with_modifiers(named(*known, pressed), modifiers);
}

std::optional<KeyStroke> stroke_from_x_keysym(unsigned long keysym, bool pressed, unsigned int state) {
  KeyStroke stroke;
  switch (keysym) {
    case XK_Pause:
      stroke = named(NamedKey::PAUSE, pressed);
      // Tested with X's own mask: ControlMask is 4, which in GLUT's numbering is Alt, so
      // with_modifiers would turn Ctrl+Pause into Alt+Pause.
      stroke.ctrl = (state & ControlMask) != 0;
      return stroke;
    case XK_Break:  // keymaps that give Ctrl+Pause a keysym of its own
      stroke = named(NamedKey::PAUSE, pressed);
      // Set whatever `state` says, so that both kinds of keymap produce the same stroke, PAUSE
      // with ctrl.
      stroke.ctrl = true;
      return stroke;
    // For the two lock keys `state` is ignored, and the modifier flags stay as named() left them.
    case XK_Caps_Lock:
      return named(NamedKey::CAPS_LOCK, pressed);
    case XK_Scroll_Lock:
      return named(NamedKey::SCROLL_LOCK, pressed);
    default:
      return std::nullopt;
  }
}

}  // namespace rt::window
