#pragma once

#include <string_view>

#include "runtime/keyboard.h"

// Xlib's own name for its XEvent, declared here so that Xlib.h stays out.
union _XEvent;  // NOLINT(bugprone-reserved-identifier)

namespace rt::window {

// X key events as the run-time's key strokes, before any translation: the
// translation itself is the run-time's, the same for every host.

// `keysym` and `text` as XLookupString gives them for the event's modifier
// state without Control (so Ctrl+M reads as "m", not as the control byte 13),
// `state` the event's own state. The keysym decides first: Enter, Backspace,
// Tab, Esc, Delete, the function, arrow and navigation keys (the keypad's too,
// with Num Lock off) and the modifier and lock keys are known by it; any other
// key types `text` when that is one byte, and is NamedKey::OTHER when it is
// not, so that every key press reaches the run-time.
KeyStroke stroke_from_x_key(unsigned long keysym, std::string_view text, unsigned int state, bool pressed);

// The stroke of a KeyPress or KeyRelease event.
KeyStroke stroke_from_x_event(_XEvent& event);

}  // namespace rt::window
