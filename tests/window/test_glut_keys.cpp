// What freeglut's callbacks and the second X connection hand over becomes the
// key strokes the run-time's translation expects; a few strokes are followed
// through that translation to the queue codes, as the window delivers them.
// clang-format off
// X's headers define None as a macro, which gtest uses as a name: gtest first.
#include <gtest/gtest.h>
#include <GL/freeglut.h>
#include <X11/X.h>
#include <X11/keysym.h>
// clang-format on

#include "runtime/window/glut_keys.h"

namespace rt::window {
namespace {

// Feeds raw freeglut key values and X keysyms to the three stroke_from functions. Special keys are
// checked on the stroke itself, while characters and the second connection's keys go on through
// translate_key and are checked by their meaning. Special keys and keysyms come back as an
// optional that is empty when the key is not taken; a character always gives a stroke.
TEST(GlutKeys, SpecialKeysBecomeNamedKeysWithTheirModifiers) {
  const struct {
    int glut_key;
    NamedKey named;
  } cases[] = {
      {GLUT_KEY_F1, NamedKey::F1},
      {GLUT_KEY_F10, NamedKey::F10},
      {GLUT_KEY_F12, NamedKey::F12},
      {GLUT_KEY_LEFT, NamedKey::LEFT},
      {GLUT_KEY_UP, NamedKey::UP},
      {GLUT_KEY_RIGHT, NamedKey::RIGHT},
      {GLUT_KEY_DOWN, NamedKey::DOWN},
      {GLUT_KEY_PAGE_UP, NamedKey::PAGE_UP},
      {GLUT_KEY_PAGE_DOWN, NamedKey::PAGE_DOWN},
      {GLUT_KEY_HOME, NamedKey::HOME},
      {GLUT_KEY_END, NamedKey::END},
      {GLUT_KEY_INSERT, NamedKey::INSERT},
      {GLUT_KEY_DELETE, NamedKey::DELETE},
      {GLUT_KEY_NUM_LOCK, NamedKey::NUM_LOCK},
      {GLUT_KEY_SHIFT_L, NamedKey::LEFT_SHIFT},
      {GLUT_KEY_SHIFT_R, NamedKey::RIGHT_SHIFT},
      {GLUT_KEY_CTRL_L, NamedKey::LEFT_CTRL},
      {GLUT_KEY_CTRL_R, NamedKey::RIGHT_CTRL},
      {GLUT_KEY_ALT_L, NamedKey::LEFT_ALT},
      {GLUT_KEY_ALT_R, NamedKey::RIGHT_ALT},
  };
  for (const auto& c : cases) {
    for (const bool pressed : {true, false}) {
      // Ctrl is passed as held even with the Shift and Alt keys themselves, so the flags checked
      // below must come from the modifier mask and not from which key it is: GLUT_KEY_SHIFT_L
      // gives LEFT_SHIFT with shift still false.
      const std::optional<KeyStroke> stroke = stroke_from_glut_special(c.glut_key, pressed, GLUT_ACTIVE_CTRL);
      ASSERT_TRUE(stroke) << c.glut_key;
      EXPECT_EQ(stroke->kind, KeyStroke::Kind::NAMED) << c.glut_key;
      EXPECT_EQ(stroke->key, c.named) << c.glut_key;
      EXPECT_EQ(stroke->pressed, pressed) << c.glut_key;
      EXPECT_TRUE(stroke->ctrl && !stroke->shift && !stroke->alt) << c.glut_key;
    }
  }
}

TEST(GlutKeys, SpecialKeysTheRunTimeDoesNotKnowAreDropped) {
  // Special keys have a numbering of their own, so 13 is not Enter here but the value just past
  // GLUT_KEY_F12, and 99 is the one just before GLUT_KEY_LEFT.
  for (const int key : {GLUT_KEY_BEGIN, GLUT_KEY_SUPER_L, GLUT_KEY_SUPER_R, 0, 13, 99, 200}) {
    EXPECT_FALSE(stroke_from_glut_special(key, true, 0)) << key;
  }
}

// With Ctrl held a letter arrives as its control character, and the letter has to be rebuilt: 1
// becomes 97, 'a', or with Shift 65, 'A'. 13 is the exception, staying Enter although it is also
// the control character of M.
TEST(GlutKeys, CharactersReachTheQueuesAsTheTranslationMakesThem) {
  const struct {
    unsigned char character;
    int modifiers;
    int event_code;
  } cases[] = {
      {'a', 0, 'a'},
      {'A', GLUT_ACTIVE_SHIFT, 'A'},
      {1, GLUT_ACTIVE_CTRL, 'a'},                      // Ctrl+A
      {1, GLUT_ACTIVE_CTRL | GLUT_ACTIVE_SHIFT, 'A'},  // Ctrl+Shift+A, or Ctrl+A with Caps Lock
      {13, GLUT_ACTIVE_CTRL, KEY_CODE_ENTER},          // Ctrl+Enter
      {127, 0, KEY_CODE_DELETE},                       // the main Delete key
      {8, 0, KEY_CODE_BACKSPACE},
      {27, 0, KEY_CODE_ESCAPE},
  };
  for (const auto& c : cases) {
    const KeyMeaning pressed = translate_key(stroke_from_glut_character(c.character, true, c.modifiers));
    EXPECT_EQ(pressed.event_code, c.event_code) << int{c.character} << " with " << c.modifiers;
    // A release carries the negated code of its press, so Ctrl+A gives 97 and then -97.
    const KeyMeaning released = translate_key(stroke_from_glut_character(c.character, false, c.modifiers));
    EXPECT_EQ(released.event_code, -c.event_code) << int{c.character} << " with " << c.modifiers;
  }
}

TEST(GlutKeys, AltEnterDoesNothing) {
  const KeyMeaning meaning = translate_key(stroke_from_glut_character(13, true, GLUT_ACTIVE_ALT));
  EXPECT_EQ(meaning.action, KeyMeaning::Action::IGNORE);
}

TEST(GlutKeys, TheSecondConnectionGivesPauseBreakAndTheLockKeysOnly) {
  const struct {
    unsigned long keysym;
    // X's own mask bits, not freeglut's: the two sets differ, and GLUT_ACTIVE_CTRL has the value
    // of X's LockMask.
    unsigned int state;
    KeyMeaning::Action action;
    int event_code;
  } cases[] = {
      {XK_Pause, 0, KeyMeaning::Action::PAUSE, 0},
      {XK_Pause, ControlMask, KeyMeaning::Action::BREAK, 0},
      {XK_Break, 0, KeyMeaning::Action::BREAK, 0},
      {XK_Caps_Lock, 0, KeyMeaning::Action::QUEUE, KEY_CODE_CAPS_LOCK},
      {XK_Scroll_Lock, ShiftMask, KeyMeaning::Action::QUEUE, KEY_CODE_SCROLL_LOCK},
  };
  for (const auto& c : cases) {
    const std::optional<KeyStroke> stroke = stroke_from_x_keysym(c.keysym, true, c.state);
    ASSERT_TRUE(stroke) << c.keysym;
    const KeyMeaning meaning = translate_key(*stroke);
    EXPECT_EQ(meaning.action, c.action) << c.keysym;
    EXPECT_EQ(meaning.event_code, c.event_code) << c.keysym;
    // None of these keys leaves text to be read, not even the lock keys that do queue an event.
    EXPECT_FALSE(meaning.typeahead) << c.keysym;
  }
  // Only the press of Pause is acted on at once with event code 0; its release is an ordinary
  // event with a code.
  EXPECT_EQ(translate_key(*stroke_from_x_keysym(XK_Pause, false, 0)).event_code, -KEY_CODE_PAUSE);
  // freeglut delivers these itself; taking them here too would double them.
  for (const unsigned long keysym : {XK_a, XK_Return, XK_F1, XK_Shift_L, XK_Num_Lock, XK_Delete}) {
    EXPECT_FALSE(stroke_from_x_keysym(keysym, true, 0)) << keysym;
  }
}

}  // namespace
}  // namespace rt::window
