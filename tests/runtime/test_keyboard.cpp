#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/host.h"
#include "runtime/keyboard.h"
#include "runtime/runtime.h"
#include "tests/support/fake_host.h"

namespace rt {
namespace {

using Action = KeyMeaning::Action;

// What the program would read from the TypeAheadBuffer for a key.
std::string typed(char c) { return std::string(1, c); }
std::string extended(std::uint8_t scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

// The window system hands characters over with Shift and Caps Lock already
// applied; the flags only say which modifiers were held.
KeyStroke shifted(unsigned char c) { return KeyStroke::press(c).with_shift(); }
KeyStroke ctrl(unsigned char c) { return KeyStroke::press(c).with_ctrl(); }

struct TranslationCase {
  const char* name;
  KeyStroke stroke;
  Action action;
  int event_code;
  std::optional<std::string> typeahead;  // what read_key_string would give; none: nothing
};

// Key codes are written out as numbers here rather than through the header's
// constants, so that a wrong constant shows up as a failure.
const TranslationCase TRANSLATIONS[] = {
    // Characters, as delivered.
    {"lower_case_letter", KeyStroke::press('a'), Action::QUEUE, 97, typed('a')},
    {"upper_case_letter_with_shift", shifted('A'), Action::QUEUE, 65, typed('A')},
    {"upper_case_letter_with_caps_lock", KeyStroke::press('Z'), Action::QUEUE, 90, typed('Z')},
    {"lower_case_letter_with_shift_and_caps_lock", shifted('q'), Action::QUEUE, 113, typed('q')},
    {"space", KeyStroke::press(' '), Action::QUEUE, 32, typed(' ')},
    {"digit", KeyStroke::press('7'), Action::QUEUE, 55, typed('7')},
    {"shifted_punctuation", shifted('!'), Action::QUEUE, 33, typed('!')},
    {"byte_above_127", KeyStroke::press(0xE9), Action::QUEUE, 233, typed('\xE9')},
    {"backspace", KeyStroke::press(8), Action::QUEUE, 8, typed('\b')},
    {"tab", KeyStroke::press(9), Action::QUEUE, 9, typed('\t')},
    {"enter", KeyStroke::press(13), Action::QUEUE, 13, typed('\r')},
    {"escape", KeyStroke::press(27), Action::QUEUE, 27, typed('\x1B')},
    // Ctrl with a letter types the letter; Shift (or Caps Lock) picks its case,
    // and the stroke carries it cased.
    {"ctrl_a", ctrl('a'), Action::QUEUE, 97, typed('a')},
    {"ctrl_shift_a", ctrl('A').with_shift(), Action::QUEUE, 65, typed('A')},
    {"ctrl_h", ctrl('h'), Action::QUEUE, 104, typed('h')},
    {"ctrl_j", ctrl('j'), Action::QUEUE, 106, typed('j')},
    {"ctrl_m", ctrl('m'), Action::QUEUE, 109, typed('m')},
    {"ctrl_shift_m", ctrl('M').with_shift(), Action::QUEUE, 77, typed('M')},
    {"ctrl_i", ctrl('i'), Action::QUEUE, 105, typed('i')},
    {"ctrl_z", ctrl('z'), Action::QUEUE, 122, typed('z')},
    {"ctrl_shift_z", ctrl('Z').with_shift(), Action::QUEUE, 90, typed('Z')},
    // Ctrl with Enter, Backspace or Tab is that key.
    {"ctrl_enter_as_line_feed", ctrl(10), Action::QUEUE, 13, typed('\r')},
    {"ctrl_enter_as_return", ctrl(13), Action::QUEUE, 13, typed('\r')},
    {"ctrl_backspace", ctrl(8), Action::QUEUE, 8, typed('\b')},
    {"ctrl_tab", ctrl(9), Action::QUEUE, 9, typed('\t')},
    {"shift_tab", shifted(9), Action::QUEUE, 9, typed('\t')},
    // Alt with Enter does nothing on its press; its release is an ordinary one.
    {"alt_enter", KeyStroke::press(13).with_alt(), Action::IGNORE, 0, std::nullopt},
    {"alt_enter_release", KeyStroke::release(13).with_alt(), Action::QUEUE, -13, std::nullopt},
    // A zero byte would read as "no key".
    {"zero_byte", KeyStroke::press(0), Action::IGNORE, 0, std::nullopt},
    // The main Delete key arrives as a character but is an extended key.
    {"delete_character", KeyStroke::press(127), Action::QUEUE, 0x5300, extended(0x53)},
    {"delete_character_release", KeyStroke::release(127), Action::QUEUE, -0x5300, std::nullopt},
    // Extended keys.
    {"f1", KeyStroke::press(NamedKey::F1), Action::QUEUE, 0x3B00, extended(0x3B)},
    {"f2", KeyStroke::press(NamedKey::F2), Action::QUEUE, 0x3C00, extended(0x3C)},
    {"f3", KeyStroke::press(NamedKey::F3), Action::QUEUE, 0x3D00, extended(0x3D)},
    {"f4", KeyStroke::press(NamedKey::F4), Action::QUEUE, 0x3E00, extended(0x3E)},
    {"f5", KeyStroke::press(NamedKey::F5), Action::QUEUE, 0x3F00, extended(0x3F)},
    {"f6", KeyStroke::press(NamedKey::F6), Action::QUEUE, 0x4000, extended(0x40)},
    {"f7", KeyStroke::press(NamedKey::F7), Action::QUEUE, 0x4100, extended(0x41)},
    {"f8", KeyStroke::press(NamedKey::F8), Action::QUEUE, 0x4200, extended(0x42)},
    {"f9", KeyStroke::press(NamedKey::F9), Action::QUEUE, 0x4300, extended(0x43)},
    {"f10", KeyStroke::press(NamedKey::F10), Action::QUEUE, 0x4400, extended(0x44)},
    {"f11", KeyStroke::press(NamedKey::F11), Action::QUEUE, 0x8500, extended(0x85)},
    {"f12", KeyStroke::press(NamedKey::F12), Action::QUEUE, 0x8600, extended(0x86)},
    {"home", KeyStroke::press(NamedKey::HOME), Action::QUEUE, 0x4700, extended(0x47)},
    {"up", KeyStroke::press(NamedKey::UP), Action::QUEUE, 0x4800, extended(0x48)},
    {"page_up", KeyStroke::press(NamedKey::PAGE_UP), Action::QUEUE, 0x4900, extended(0x49)},
    {"left", KeyStroke::press(NamedKey::LEFT), Action::QUEUE, 0x4B00, extended(0x4B)},
    {"right", KeyStroke::press(NamedKey::RIGHT), Action::QUEUE, 0x4D00, extended(0x4D)},
    {"end", KeyStroke::press(NamedKey::END), Action::QUEUE, 0x4F00, extended(0x4F)},
    {"down", KeyStroke::press(NamedKey::DOWN), Action::QUEUE, 0x5000, extended(0x50)},
    {"page_down", KeyStroke::press(NamedKey::PAGE_DOWN), Action::QUEUE, 0x5100, extended(0x51)},
    {"insert", KeyStroke::press(NamedKey::INSERT), Action::QUEUE, 0x5200, extended(0x52)},
    {"delete_named", KeyStroke::press(NamedKey::DELETE), Action::QUEUE, 0x5300, extended(0x53)},
    // Modifier and lock keys type nothing.
    {"num_lock", KeyStroke::press(NamedKey::NUM_LOCK), Action::QUEUE, 100300, std::nullopt},
    {"caps_lock", KeyStroke::press(NamedKey::CAPS_LOCK), Action::QUEUE, 100301, std::nullopt},
    {"scroll_lock", KeyStroke::press(NamedKey::SCROLL_LOCK), Action::QUEUE, 100302, std::nullopt},
    {"right_shift", KeyStroke::press(NamedKey::RIGHT_SHIFT), Action::QUEUE, 100303, std::nullopt},
    {"left_shift", KeyStroke::press(NamedKey::LEFT_SHIFT), Action::QUEUE, 100304, std::nullopt},
    {"right_ctrl", KeyStroke::press(NamedKey::RIGHT_CTRL), Action::QUEUE, 100305, std::nullopt},
    {"left_ctrl", KeyStroke::press(NamedKey::LEFT_CTRL), Action::QUEUE, 100306, std::nullopt},
    {"right_alt", KeyStroke::press(NamedKey::RIGHT_ALT), Action::QUEUE, 100307, std::nullopt},
    {"left_alt", KeyStroke::press(NamedKey::LEFT_ALT), Action::QUEUE, 100308, std::nullopt},
    // Keys that type nothing and mean nothing to the program.
    {"left_super", KeyStroke::press(NamedKey::LEFT_SUPER), Action::QUEUE, 100310, std::nullopt},
    {"right_super", KeyStroke::press(NamedKey::RIGHT_SUPER), Action::QUEUE, 100311, std::nullopt},
    {"menu", KeyStroke::press(NamedKey::MENU), Action::QUEUE, 100312, std::nullopt},
    {"print_screen", KeyStroke::press(NamedKey::PRINT_SCREEN), Action::QUEUE, 100313, std::nullopt},
    {"keypad_centre", KeyStroke::press(NamedKey::KEYPAD_CENTRE), Action::QUEUE, 100314, std::nullopt},
    {"other_key", KeyStroke::press(NamedKey::OTHER), Action::QUEUE, 100315, std::nullopt},
    {"other_key_release", KeyStroke::release(NamedKey::OTHER), Action::QUEUE, -100315, std::nullopt},
    // Pause and Break are acted on, not queued; the release of Pause is queued.
    {"pause", KeyStroke::press(NamedKey::PAUSE), Action::PAUSE, 0, std::nullopt},
    {"ctrl_pause_is_break", KeyStroke::press(NamedKey::PAUSE).with_ctrl(), Action::BREAK, 0, std::nullopt},
    {"pause_release", KeyStroke::release(NamedKey::PAUSE), Action::QUEUE, -100309, std::nullopt},
    // Releases: the negated code, and nothing to type.
    {"letter_release", KeyStroke::release('a'), Action::QUEUE, -97, std::nullopt},
    {"ctrl_letter_release", KeyStroke::release('a').with_ctrl(), Action::QUEUE, -97, std::nullopt},
    {"enter_release", KeyStroke::release(13), Action::QUEUE, -13, std::nullopt},
    {"ctrl_enter_release", KeyStroke::release(10).with_ctrl(), Action::QUEUE, -13, std::nullopt},
    {"f1_release", KeyStroke::release(NamedKey::F1), Action::QUEUE, -0x3B00, std::nullopt},
    {"left_shift_release", KeyStroke::release(NamedKey::LEFT_SHIFT), Action::QUEUE, -100304, std::nullopt},
};

class TranslateKey : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(TranslateKey, GivesActionCodeAndTypedKey) {
  const TranslationCase& expected = GetParam();
  const KeyMeaning meaning = translate_key(expected.stroke);
  EXPECT_EQ(meaning.action, expected.action);
  EXPECT_EQ(meaning.event_code, expected.event_code);
  std::optional<std::string> typeahead;
  if (meaning.typeahead) typeahead = meaning.typeahead->text();
  EXPECT_EQ(typeahead, expected.typeahead);
}

INSTANTIATE_TEST_SUITE_P(Strokes, TranslateKey, ::testing::ValuesIn(TRANSLATIONS),
                         [](const ::testing::TestParamInfo<TranslationCase>& row) { return row.param.name; });

// The road of one key press through Runtime::deliver_key to the two queues.
// Delivering a key is the window thread's side alone: it must never need the
// clock, a sleep or the window, only wake the program thread.
class KeyRoad : public ::testing::Test {
 protected:
  testing::FakeHost host;
  Runtime runtime{host};

  void deliver(const std::vector<KeyStroke>& strokes) {
    for (const KeyStroke& stroke : strokes) runtime.deliver_key(stroke);
  }
  std::vector<int> key_events() {
    std::vector<int> codes;
    for (int code = runtime.key_events().pop(); code != 0; code = runtime.key_events().pop())
      codes.push_back(code);
    return codes;
  }
  std::vector<std::string> typed_keys() {
    std::vector<std::string> keys;
    while (const std::optional<TypeAheadKey> key = runtime.type_ahead().pop()) keys.push_back(key->text());
    return keys;
  }
};

constexpr int LEFT_SHIFT_CODE = 100304;
constexpr int PAUSE_CODE = 100309;

TEST_F(KeyRoad, PressesReachBothQueuesModifiersAndReleasesOnlyTheKeyEvents) {
  deliver({KeyStroke::press('a'), KeyStroke::release('a'), KeyStroke::press(NamedKey::LEFT_SHIFT),
           shifted('A'), KeyStroke::release('A').with_shift(), KeyStroke::release(NamedKey::LEFT_SHIFT),
           KeyStroke::press(NamedKey::F1), KeyStroke::release(NamedKey::F1)});
  EXPECT_EQ(key_events(),
            (std::vector<int>{97, -97, LEFT_SHIFT_CODE, 65, -65, -LEFT_SHIFT_CODE, 0x3B00, -0x3B00}));
  EXPECT_EQ(typed_keys(), (std::vector<std::string>{"a", "A", extended(0x3B)}));
}

TEST_F(KeyRoad, AltEnterAndZeroBytePressesReachNeitherQueue) {
  deliver({KeyStroke::press(13).with_alt(), KeyStroke::press(0), KeyStroke::release(0),
           KeyStroke::release(13).with_alt()});
  EXPECT_EQ(key_events(), std::vector<int>{-13});
  EXPECT_TRUE(typed_keys().empty());
  EXPECT_FALSE(runtime.paused());
}

TEST_F(KeyRoad, PauseHoldsUntilAnotherKeyWhichIsSwallowed) {
  runtime.deliver_key(KeyStroke::press(NamedKey::PAUSE));
  EXPECT_TRUE(runtime.paused());
  runtime.deliver_key(KeyStroke::release(NamedKey::PAUSE));
  EXPECT_TRUE(runtime.paused());

  runtime.deliver_key(KeyStroke::press('x'));
  EXPECT_FALSE(runtime.paused());
  // Only the releases were queued: the Pause press and the press that ended
  // the pause reach neither queue.
  runtime.deliver_key(KeyStroke::release('x'));
  EXPECT_EQ(key_events(), (std::vector<int>{-PAUSE_CODE, -120}));
  EXPECT_TRUE(typed_keys().empty());

  // Once the pause is over, keys travel as usual.
  runtime.deliver_key(KeyStroke::press('y'));
  EXPECT_EQ(key_events(), std::vector<int>{121});
  EXPECT_EQ(typed_keys(), std::vector<std::string>{"y"});
  EXPECT_FALSE(runtime.stop_requested());
}

TEST_F(KeyRoad, PauseAgainKeepsThePause) {
  deliver({KeyStroke::press(NamedKey::PAUSE), KeyStroke::press(NamedKey::PAUSE)});
  EXPECT_TRUE(runtime.paused());
  runtime.deliver_key(KeyStroke::press(NamedKey::LEFT_SHIFT));
  EXPECT_FALSE(runtime.paused());
  EXPECT_TRUE(key_events().empty());
}

TEST_F(KeyRoad, CtrlBreakDuringAPauseRequestsStop) {
  runtime.deliver_key(KeyStroke::press(NamedKey::PAUSE));
  EXPECT_FALSE(runtime.stop_requested());
  runtime.deliver_key(KeyStroke::press(NamedKey::PAUSE).with_ctrl());
  EXPECT_TRUE(runtime.stop_requested());
  EXPECT_TRUE(key_events().empty());
  EXPECT_TRUE(typed_keys().empty());
}

TEST_F(KeyRoad, CtrlBreakRequestsStopAndQueuesNothing) {
  runtime.deliver_key(KeyStroke::press(NamedKey::PAUSE).with_ctrl());
  EXPECT_TRUE(runtime.stop_requested());
  EXPECT_FALSE(runtime.paused());
  EXPECT_TRUE(key_events().empty());
}

TEST_F(KeyRoad, DeliveringKeysCallsNothingButTheWake) {
  const int calls_at_start = host.calls;
  for (const TranslationCase& row : TRANSLATIONS) runtime.deliver_key(row.stroke);
  EXPECT_EQ(host.calls, calls_at_start);
  EXPECT_GE(host.wakes, static_cast<int>(std::size(TRANSLATIONS))) << "every key wakes the program thread";
}

}  // namespace
}  // namespace rt
