// Failure boxes in a real window, raised by a small program on the run-time
// and answered with keys and with the mouse.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "runtime/exit_codes.h"
#include "tests/support/golden_texts.h"
#include "tests/window/window_test.h"

namespace rt::testing::x {
namespace {

// Each test starts FAILURE_PROGRAM with a mode word, waits until the box can be read on the
// window, answers it and compares the exit code of the process. FailureWindow supplies the
// starting and answering; two parameterised fixtures add the tables of cases for subscript and
// critical failures. The wait has to come before the answer, because the input is meant for the
// open box and a click is aimed at the button's place on the screen that was read.
constexpr int LAST_ROW = 30;

// The text is captured by value: the argument may be a temporary, as it is for a literal, and the
// predicate is used after it is gone.
auto shows(const std::string& text) {
  return [text](const ScreenText& screen) { return find_text(screen, text).has_value(); };
}

enum class Answer { KEY, CLICK };

// Used directly for the closing test and as the base of both parameterised fixtures.
class FailureWindow : public WindowTest {
 protected:
  void start(const std::string& mode) { WindowTest::start({FAILURE_PROGRAM, mode}); }

  // Answers with the key, or with a click in the middle of the button.
  void answer(const ScreenText& screen, Answer how, const std::string& key_name, const std::string& button) {
    // The key path ignores the screen and the button; the click path ignores the key name, which
    // is why click cases may leave it empty.
    if (how == Answer::KEY) {
      key(key_name);
      return;
    }
    const std::optional<TextPlace> place = find_text(screen, button);
    // A fatal assertion only leaves this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_TRUE(place) << button << "\n" << screen.to_string();
    // Half of an 8-pixel cell for each letter: "Yes" at column 30 covers x 232 to 255, and the
    // middle comes out as 29 * 8 + 3 * 4 = 244.
    const int middle = (place->column - 1) * 8 + static_cast<int>(button.size()) * 4;
    click(window_, middle, (place->row - 1) * 16 + 8);
  }
};

// go_on selects the expected ending: true when the program runs on after the box, false when the
// answer ends it.
struct SubscriptCase {
  const char* name;
  Answer how;
  const char* key_name;
  const char* button;
  bool go_on;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints.
void PrintTo(const SubscriptCase& tested, std::ostream* out) { *out << tested.name; }

class SubscriptFailure : public FailureWindow, public ::testing::WithParamInterface<SubscriptCase> {};

TEST_P(SubscriptFailure, BoxNamesTheFailureAndTheAnswerDecides) {
  const SubscriptCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start("subscript"));
  // The box may open before the first frame shows the program's own text.
  const ScreenText screen = wait_for(
      [](const ScreenText& s) { return find_text(s, "Continue?") && find_text(s, "The check is on line"); },
      "the failure box over the program's screen");

  std::smatch line;
  // The match results point into this string, so it must be a named object that lives as long as
  // they are read.
  const std::string told = screen.row(2);
  ASSERT_TRUE(std::regex_search(told, line, std::regex("The check is on line ([0-9]+)")))
      << screen.to_string();
  int previous_row = 0;
  // The expected line is the one the program printed itself: if row 2 ends in 12, the box must
  // show "Line: 12". The test thus holds no line number of its own.
  for (const std::string& text :
       {std::string("Unhandled Error #9"), "Line: " + line[1].str(), std::string("Subscript out of range"),
        std::string("Continue?"), std::string(c.button)}) {
    const std::optional<TextPlace> place = find_text(screen, text);
    ASSERT_TRUE(place) << text << "\n" << screen.to_string();
    EXPECT_GT(place->row, previous_row) << text << "\n" << screen.to_string();
    previous_row = place->row;
  }
  // The statement after the failing one must not have shown its text while the question is still
  // open.
  EXPECT_FALSE(find_text(screen, "After the failure")) << screen.to_string();

  ASSERT_NO_FATAL_FAILURE(answer(screen, c.how, c.key_name, c.button));
  // After No the process ends by itself, so there is no later screen to wait for.
  if (!c.go_on) {
    EXPECT_EQ(program_->wait_for_exit(DEADLINE), EXIT_AFTER_FAILURE);
    return;
  }
  const ScreenText after = wait_for(
      [](const ScreenText& s) {
        return s.trimmed_row(3) == "After the failure" && s.trimmed_row(LAST_ROW) == golden::END_PROMPT;
      },
      "the statement after the failure and the end-of-program prompt");
  EXPECT_FALSE(find_text(after, "Continue?")) << after.to_string();
  // The program now waits at its end prompt; this key lets it finish, and the failure it went on
  // from must not change the exit code.
  key("space");
  EXPECT_EQ(program_->wait_for_exit(DEADLINE), EXIT_NORMAL);
}

INSTANTIATE_TEST_SUITE_P(Answers, SubscriptFailure,
                         ::testing::Values(SubscriptCase{"KeyY", Answer::KEY, "y", "Yes", true},
                                           SubscriptCase{"KeyN", Answer::KEY, "n", "No", false},
                                           SubscriptCase{"Enter", Answer::KEY, "Return", "Yes", true},
                                           SubscriptCase{"ClickYes", Answer::CLICK, "", "Yes", true},
                                           SubscriptCase{"ClickNo", Answer::CLICK, "", "No", false}),
                         case_name<SubscriptCase>);

// There is no key or button here, since the test answers each case with Return or a click on OK.
struct CriticalCase {
  const char* name;
  const char* mode;
  const char* first_line;  // the program's own, above the box
  const char* caption;
  const char* message;
  Answer how;
};
void PrintTo(const CriticalCase& tested, std::ostream* out) { *out << tested.name; }

class CriticalFailure : public FailureWindow, public ::testing::WithParamInterface<CriticalCase> {};

TEST_P(CriticalFailure, OkBoxEndsTheProgram) {
  const CriticalCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start(c.mode));
  // Waits for the caption and the program's first line together, as either could be on the screen
  // before the other.
  const ScreenText screen = wait_for(
      [&c](const ScreenText& s) { return find_text(s, c.caption) && s.trimmed_row(1) == c.first_line; },
      "the critical failure box over the program's screen");
  EXPECT_TRUE(find_text(screen, c.message)) << screen.to_string();
  EXPECT_TRUE(find_text(screen, "OK")) << screen.to_string();
  EXPECT_FALSE(find_text(screen, "Continue?")) << screen.to_string();
  // The box holds the program until it is answered.
  EXPECT_EQ(program_->wait_for_exit(Milliseconds(500)), std::nullopt);
  // Return is passed for click cases too, where answer does not use it.
  ASSERT_NO_FATAL_FAILURE(answer(screen, c.how, "Return", "OK"));
  EXPECT_EQ(program_->wait_for_exit(DEADLINE), EXIT_AFTER_FAILURE);
}

// The first two cases differ only in how OK is given, so key and mouse are compared on the same
// failure.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CriticalFailure,
    ::testing::Values(
        CriticalCase{"RaisedByKey", "critical", "Meeting a critical failure",
                     golden::CRITICAL_CAPTION.c_str(), "The run-time cannot go on", Answer::KEY},
        CriticalCase{"RaisedByClick", "critical", "Meeting a critical failure",
                     golden::CRITICAL_CAPTION.c_str(), "The run-time cannot go on", Answer::CLICK},
        CriticalCase{"OutOfMemory", "memory", "Running out of memory", golden::OUT_OF_MEMORY_CAPTION.c_str(),
                     golden::OUT_OF_MEMORY_MESSAGE.c_str(), Answer::KEY},
        CriticalCase{"UnknownException", "unknown", "Throwing something odd",
                     golden::CRITICAL_CAPTION.c_str(), "Unknown exception", Answer::KEY}),
    case_name<CriticalCase>);

TEST_F(FailureWindow, ClosingTheWindowWhileABoxIsOpenEndsAtOnceWithZero) {
  ASSERT_NO_FATAL_FAILURE(start("subscript"));
  // Without this wait the close request could arrive before the box is open, and the test would
  // check something else.
  wait_for(shows("Continue?"), "the failure box");
  request_close(window_);
  // Closing counts as a normal end, unlike answering No, which gives EXIT_AFTER_FAILURE.
  EXPECT_EQ(program_->wait_for_exit(DEADLINE), EXIT_NORMAL);
}

}  // namespace
}  // namespace rt::testing::x
