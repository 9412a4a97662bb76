#pragma once

#include <optional>

#include "runtime/keyboard.h"

namespace rt::window {

// freeglut's key callbacks as the run-time's key strokes, before any
// translation: the translation itself is the run-time's, the same for every
// host. `modifiers` is glutGetModifiers() during the callback.

// The keyboard and keyboard-up callbacks: a character with Shift and Caps Lock
// already applied (Ctrl with a letter as 1 to 26, Delete as 127).
KeyStroke stroke_from_glut_character(unsigned char character, bool pressed, int modifiers);
// The special and special-up callbacks; nothing for keys the run-time does
// not know (such as the Super keys or the keypad's centre key).
std::optional<KeyStroke> stroke_from_glut_special(int key, bool pressed, int modifiers);

// Keys that freeglut reports through no callback at all, seen by a second
// connection to the X server: Pause (Break with Ctrl), Caps Lock and Scroll
// Lock. `keysym` is the key's unshifted keysym, `state` the X event's
// modifier state. Nothing for every other key.
std::optional<KeyStroke> stroke_from_x_keysym(unsigned long keysym, bool pressed, unsigned int state);

}  // namespace rt::window
