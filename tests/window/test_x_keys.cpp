// What an X key event's keysym, text and state become, followed through the
// run-time's translation to the queue entries, as the window delivers them.
// clang-format off
// X's headers define None as a macro, which gtest uses as a name: gtest first.
#include <gtest/gtest.h>
#include <X11/X.h>
#include <X11/keysym.h>
// clang-format on

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/window/x_keys.h"

namespace rt::window {
namespace {

using Action = KeyMeaning::Action;

// Runs a table of X key events through stroke_from_x_key and translate_key, and compares the
// action, event code and typeahead text with the row's. One parameterised test plays a row as a
// press and then as a release; the plain tests after it cover the modifier flags and the release
// of Pause. The text expected of an extended key is two characters, a zero and the scan code,
// built from a braced list because a C string would end at the zero.
std::string extended(std::uint8_t scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

// The table fills this struct by position, so a field added or moved here means changing the rows
// as well.
struct XKeyCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // Already resolved for Shift and the locks: Shift with the A key is XK_A, and the keypad's 7 is
  // XK_KP_7 with Num Lock on but XK_KP_Home with it off.
  unsigned long keysym;
  const char* text;  // as XLookupString gives it for the state without Control
  // X's modifier bits; in the rows below Mod1Mask stands for Alt, Mod2Mask for Num Lock and
  // LockMask for Caps Lock.
  unsigned int state;
  // For an action other than QUEUE the row holds event code 0 and no typeahead.
  Action action;
  // A key that types has its character's code, 97 for "a"; an extended key has its scan code times
  // 256, so 0x53 gives 0x5300. The keys that type nothing have codes from 100300 up, clear of both
  // ranges.
  int event_code;                        // on the press; the release gives its negation
  std::optional<std::string> typeahead;  // what read_key_string would give
};

// An empty optional, which is not the same as an empty string: the press leaves no typeahead entry
// at all.
const std::optional<std::string> NOTHING;

// Neither keysym nor text is enough alone. Ctrl+M and Ctrl+Enter stay apart because the text is
// the one without Control, "m" giving 109 and "\r" giving 13. Delete has the text "\x7F" and must
// still become an extended key, and Shift+Tab has no text, so its keysym decides. The byte 0xE9
// must come out as 233, not as the negative number a signed char would make of it. Keys with no
// code of their own, such as a dead key or a Cyrillic letter, share 100315.
const XKeyCase X_KEYS[] = {
    {"letter", XK_a, "a", 0, Action::QUEUE, 97, "a"},
    {"shift_letter", XK_A, "A", ShiftMask, Action::QUEUE, 65, "A"},
    {"caps_lock_letter", XK_A, "A", LockMask, Action::QUEUE, 65, "A"},
    {"alt_letter", XK_x, "x", Mod1Mask, Action::QUEUE, 120, "x"},
    {"digit", XK_7, "7", 0, Action::QUEUE, 55, "7"},
    {"space", XK_space, " ", 0, Action::QUEUE, 32, " "},
    {"latin_1_letter", XK_eacute, "\xE9", 0, Action::QUEUE, 233, "\xE9"},
    // Ctrl with a letter is the letter, cased as the key types it.
    {"ctrl_m", XK_m, "m", ControlMask, Action::QUEUE, 109, "m"},
    {"ctrl_j", XK_j, "j", ControlMask, Action::QUEUE, 106, "j"},
    {"ctrl_h", XK_h, "h", ControlMask, Action::QUEUE, 104, "h"},
    {"ctrl_i", XK_i, "i", ControlMask, Action::QUEUE, 105, "i"},
    {"ctrl_shift_m", XK_M, "M", ControlMask | ShiftMask, Action::QUEUE, 77, "M"},
    {"ctrl_caps_lock_m", XK_M, "M", ControlMask | LockMask, Action::QUEUE, 77, "M"},
    // Enter, Backspace, Tab and Esc, with or without Ctrl.
    {"return", XK_Return, "\r", 0, Action::QUEUE, 13, "\r"},
    {"ctrl_return", XK_Return, "\r", ControlMask, Action::QUEUE, 13, "\r"},
    {"keypad_enter", XK_KP_Enter, "\r", 0, Action::QUEUE, 13, "\r"},
    {"ctrl_keypad_enter", XK_KP_Enter, "\r", ControlMask, Action::QUEUE, 13, "\r"},
    {"alt_return", XK_Return, "\r", Mod1Mask, Action::IGNORE, 0, NOTHING},
    {"backspace", XK_BackSpace, "\b", 0, Action::QUEUE, 8, "\b"},
    {"ctrl_backspace", XK_BackSpace, "\b", ControlMask, Action::QUEUE, 8, "\b"},
    {"tab", XK_Tab, "\t", 0, Action::QUEUE, 9, "\t"},
    {"ctrl_tab", XK_Tab, "\t", ControlMask, Action::QUEUE, 9, "\t"},
    {"shift_tab", XK_ISO_Left_Tab, "", ShiftMask, Action::QUEUE, 9, "\t"},
    {"escape", XK_Escape, "\x1B", 0, Action::QUEUE, 27, "\x1B"},
    // Extended keys, the keypad's with Num Lock off among them.
    {"delete", XK_Delete, "\x7F", 0, Action::QUEUE, 0x5300, extended(0x53)},
    {"keypad_delete", XK_KP_Delete, "", 0, Action::QUEUE, 0x5300, extended(0x53)},
    {"f1", XK_F1, "", 0, Action::QUEUE, 0x3B00, extended(0x3B)},
    {"f10", XK_F10, "", 0, Action::QUEUE, 0x4400, extended(0x44)},
    {"f11", XK_F11, "", 0, Action::QUEUE, 0x8500, extended(0x85)},
    {"ctrl_alt_f12", XK_F12, "", ControlMask | Mod1Mask, Action::QUEUE, 0x8600, extended(0x86)},
    {"home", XK_Home, "", 0, Action::QUEUE, 0x4700, extended(0x47)},
    {"keypad_home", XK_KP_Home, "", 0, Action::QUEUE, 0x4700, extended(0x47)},
    {"up", XK_Up, "", 0, Action::QUEUE, 0x4800, extended(0x48)},
    {"keypad_up", XK_KP_Up, "", 0, Action::QUEUE, 0x4800, extended(0x48)},
    {"page_up", XK_Prior, "", 0, Action::QUEUE, 0x4900, extended(0x49)},
    {"keypad_page_up", XK_KP_Prior, "", 0, Action::QUEUE, 0x4900, extended(0x49)},
    {"left", XK_Left, "", 0, Action::QUEUE, 0x4B00, extended(0x4B)},
    {"keypad_left", XK_KP_Left, "", 0, Action::QUEUE, 0x4B00, extended(0x4B)},
    {"right", XK_Right, "", 0, Action::QUEUE, 0x4D00, extended(0x4D)},
    {"keypad_right", XK_KP_Right, "", 0, Action::QUEUE, 0x4D00, extended(0x4D)},
    {"end", XK_End, "", 0, Action::QUEUE, 0x4F00, extended(0x4F)},
    {"keypad_end", XK_KP_End, "", 0, Action::QUEUE, 0x4F00, extended(0x4F)},
    {"down", XK_Down, "", 0, Action::QUEUE, 0x5000, extended(0x50)},
    {"keypad_down", XK_KP_Down, "", 0, Action::QUEUE, 0x5000, extended(0x50)},
    {"page_down", XK_Next, "", 0, Action::QUEUE, 0x5100, extended(0x51)},
    {"keypad_page_down", XK_KP_Next, "", 0, Action::QUEUE, 0x5100, extended(0x51)},
    {"insert", XK_Insert, "", 0, Action::QUEUE, 0x5200, extended(0x52)},
    {"keypad_insert", XK_KP_Insert, "", 0, Action::QUEUE, 0x5200, extended(0x52)},
    // The keypad with Num Lock on types.
    {"keypad_7_num_lock", XK_KP_7, "7", Mod2Mask, Action::QUEUE, 55, "7"},
    {"keypad_plus", XK_KP_Add, "+", 0, Action::QUEUE, 43, "+"},
    // Modifiers and locks type nothing.
    {"left_shift", XK_Shift_L, "", 0, Action::QUEUE, 100304, NOTHING},
    {"right_shift", XK_Shift_R, "", ShiftMask, Action::QUEUE, 100303, NOTHING},
    {"left_ctrl", XK_Control_L, "", 0, Action::QUEUE, 100306, NOTHING},
    {"right_ctrl", XK_Control_R, "", 0, Action::QUEUE, 100305, NOTHING},
    {"left_alt", XK_Alt_L, "", 0, Action::QUEUE, 100308, NOTHING},
    {"shift_left_alt", XK_Meta_L, "", ShiftMask, Action::QUEUE, 100308, NOTHING},
    {"right_alt", XK_Alt_R, "", 0, Action::QUEUE, 100307, NOTHING},
    {"alt_gr", XK_ISO_Level3_Shift, "", 0, Action::QUEUE, 100307, NOTHING},
    {"num_lock", XK_Num_Lock, "", 0, Action::QUEUE, 100300, NOTHING},
    {"caps_lock", XK_Caps_Lock, "", 0, Action::QUEUE, 100301, NOTHING},
    {"scroll_lock", XK_Scroll_Lock, "", 0, Action::QUEUE, 100302, NOTHING},
    // Keys that yield neither a character nor an extended code.
    {"left_super", XK_Super_L, "", 0, Action::QUEUE, 100310, NOTHING},
    {"right_super", XK_Super_R, "", 0, Action::QUEUE, 100311, NOTHING},
    {"menu", XK_Menu, "", 0, Action::QUEUE, 100312, NOTHING},
    {"print", XK_Print, "", 0, Action::QUEUE, 100313, NOTHING},
    {"alt_print", XK_Sys_Req, "", Mod1Mask, Action::QUEUE, 100313, NOTHING},
    {"keypad_centre", XK_KP_Begin, "", 0, Action::QUEUE, 100314, NOTHING},
    {"dead_key", XK_dead_acute, "", 0, Action::QUEUE, 100315, NOTHING},
    {"volume_key", 0x1008FF13 /* XF86AudioRaiseVolume */, "", 0, Action::QUEUE, 100315, NOTHING},
    {"no_keysym", NoSymbol, "", 0, Action::QUEUE, 100315, NOTHING},
    {"non_latin_1_letter", XK_Cyrillic_a, "", 0, Action::QUEUE, 100315, NOTHING},
    // Pause and Break are acted on before the queues.
    {"pause", XK_Pause, "", 0, Action::PAUSE, 0, NOTHING},
    {"ctrl_pause", XK_Pause, "", ControlMask, Action::BREAK, 0, NOTHING},
    {"break", XK_Break, "", 0, Action::BREAK, 0, NOTHING},
};

class XKeys : public ::testing::TestWithParam<XKeyCase> {};

TEST_P(XKeys, PressAndReleaseReachTheQueuesAsTranslated) {
  const XKeyCase& c = GetParam();
  const KeyMeaning pressed = translate_key(stroke_from_x_key(c.keysym, c.text, c.state, true));
  EXPECT_EQ(pressed.action, c.action);
  EXPECT_EQ(pressed.event_code, c.event_code);
  std::optional<std::string> typeahead;
  // Text is taken only from an entry that exists, so that a press without one compares equal to
  // NOTHING.
  if (pressed.typeahead) typeahead = pressed.typeahead->text();
  // Two optionals are equal when both are empty or both hold the same string. std::string compares
  // by length, so the scan code after the zero character counts too.
  EXPECT_EQ(typeahead, c.typeahead);

  // The same event as a release is queued whatever the press did, and never types: even Alt+Enter,
  // whose press is ignored, has a release that reaches the queue.
  const KeyMeaning released = translate_key(stroke_from_x_key(c.keysym, c.text, c.state, false));
  EXPECT_EQ(released.action, Action::QUEUE);
  EXPECT_FALSE(released.typeahead);
  // Where the press was not queued the row's code is 0, which says nothing about the release; the
  // release of Pause has its own test below.
  if (c.action == Action::QUEUE) {
    EXPECT_EQ(released.event_code, -c.event_code);
  }
}

// Names each test after its row instead of its index, so a failure shows the key, as in
// Events/XKeys.PressAndReleaseReachTheQueuesAsTranslated/ctrl_m.
INSTANTIATE_TEST_SUITE_P(Events, XKeys, ::testing::ValuesIn(X_KEYS),
                         [](const ::testing::TestParamInfo<XKeyCase>& row) { return row.param.name; });

TEST(XKeyStrokes, CarryTheModifiersOfTheEventState) {
  // The keysym and text are those of a plain m although Shift is set, so the flags can only come
  // from the state.
  const KeyStroke stroke = stroke_from_x_key(XK_m, "m", ControlMask | ShiftMask | Mod1Mask, true);
  EXPECT_TRUE(stroke.ctrl && stroke.shift && stroke.alt);
  // Caps Lock and Num Lock are in the state for as long as they are on and must not pass for a
  // held modifier: if Num Lock counted as Alt, Enter would be ignored while it was on.
  const KeyStroke plain = stroke_from_x_key(XK_m, "m", LockMask | Mod2Mask, true);
  EXPECT_FALSE(plain.ctrl || plain.shift || plain.alt);
}

TEST(XKeyStrokes, PauseReleaseIsQueued) {
  EXPECT_EQ(translate_key(stroke_from_x_key(XK_Pause, "", 0, false)).event_code, -KEY_CODE_PAUSE);
  // With Ctrl the press means Break, yet the release still carries the code of Pause.
  EXPECT_EQ(translate_key(stroke_from_x_key(XK_Pause, "", ControlMask, false)).event_code, -KEY_CODE_PAUSE);
}

}  // namespace
}  // namespace rt::window
